#pragma once

#include "frame/HostRecords.h"

// Callbacks of the face's own instruments.
double HOSTCALL HeadingCardValue(ModuleVariable* variable);
double HOSTCALL VacuumNeedleAngle(ModuleVariable* variable);
double HOSTCALL PitchIndexOffset(ModuleVariable* variable);
double HOSTCALL HorizonBarOffset(ModuleVariable* variable);
