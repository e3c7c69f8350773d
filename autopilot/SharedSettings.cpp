#include "autopilot/SharedSettings.h"

constinit SharedSettingsBlock* sharedSettings = nullptr;

namespace {

// One handle on the mapping for the life of the loaded module, never closed,
// so that the settings outlive every kill. Each install opens the mapping
// again (it may have been created by another module meanwhile); a handle
// beyond the first is closed at once rather than left open for good.
constinit HANDLE settingsMapping = nullptr;

void KeepOneHandle(HANDLE opened) {
    if (settingsMapping == nullptr) {
        settingsMapping = opened;
    } else if (opened != settingsMapping) {
        CloseHandle(opened);
    }
}

}  // namespace

void MapSharedSettings() {
    const HANDLE opened = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             sizeof(SharedSettingsBlock), SharedSettingsName);
    const DWORD error = GetLastError();
    if (error != 0 && error != ERROR_ALREADY_EXISTS) {
        return;
    }
    // A second install would otherwise leave the earlier view mapped for good.
    UnmapSharedSettings();
    sharedSettings = static_cast<SharedSettingsBlock*>(
        MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedSettingsBlock)));
    // The view holds the mapping from here on, whichever handle is kept.
    KeepOneHandle(opened);
}

void UnmapSharedSettings() {
    if (sharedSettings != nullptr) {
        UnmapViewOfFile(sharedSettings);
    }
    sharedSettings = nullptr;
}
