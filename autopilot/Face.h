#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

extern MouseRect faceMouseList[47];

// Callbacks of the face's own instruments.
double HOSTCALL HeadingCardValue(ModuleVariable* variable);
double HOSTCALL VacuumNeedleAngle(ModuleVariable* variable);
double HOSTCALL PitchIndexOffset(ModuleVariable* variable);
double HOSTCALL HorizonBarOffset(ModuleVariable* variable);

int32_t HOSTCALL AutopilotOnClick(uint32_t, uint32_t);
int32_t HOSTCALL AutopilotOffClick(uint32_t, uint32_t);
int32_t HOSTCALL HelpClick(uint32_t, uint32_t);
