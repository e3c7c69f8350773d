#pragma once

#include "frame/HostRecords.h"

// Element callbacks that show the settings: 0.0 while the block is absent.
double HOSTCALL RudderSensitivityAngle(ModuleVariable*);
double HOSTCALL AileronSensitivityAngle(ModuleVariable*);
double HOSTCALL ElevatorSensitivityAngle(ModuleVariable*);
double HOSTCALL BankSettingAngle(ModuleVariable*);
double HOSTCALL PitchSettingOffset(ModuleVariable*);
