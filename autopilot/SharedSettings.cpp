#include "autopilot/SharedSettings.h"

constinit SharedSettingsBlock* sharedSettings = nullptr;

namespace {

// The last create-or-open's handle; never closed, so that the settings
// outlive every kill.
constinit HANDLE settingsMapping = nullptr;

}  // namespace

void MapSharedSettings() {
    settingsMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(SharedSettingsBlock), SharedSettingsName);
    const DWORD error = GetLastError();
    if (error != 0 && error != ERROR_ALREADY_EXISTS) {
        return;
    }
    // A second install would otherwise leave the earlier view mapped for good.
    UnmapSharedSettings();
    sharedSettings = static_cast<SharedSettingsBlock*>(MapViewOfFile(
        settingsMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedSettingsBlock)));
}

void UnmapSharedSettings() {
    if (sharedSettings != nullptr) {
        UnmapViewOfFile(sharedSettings);
    }
    sharedSettings = nullptr;
}
