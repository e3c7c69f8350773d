#pragma once

#include <cstdint>

#include "frame/Platform.h"

// The five knob settings, shared by every autopilot instance in the process
// through a named mapping of the paging file.
struct SharedSettingsBlock {
    int32_t rudderSensitivity;
    int32_t aileronSensitivity;
    int32_t elevatorSensitivity;
    int32_t pitchSetting;
    int32_t bankSetting;
};
static_assert(sizeof(SharedSettingsBlock) == 20);

inline constexpr const char* SharedSettingsName = "KestorTRIADSharedMemoryObject";

extern SharedSettingsBlock* sharedSettings;  // null while the block is absent

void MapSharedSettings();
void UnmapSharedSettings();
