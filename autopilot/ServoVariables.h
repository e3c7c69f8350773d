#pragma once

#include "frame/HostRecords.h"

// The servo loop's standalone variable records. The kill step looks up
// engageVar too, and the loop's next run compares against what it left.
extern ModuleVariable engageVar;
extern ModuleVariable upperCardVar;
extern ModuleVariable lowerCardVar;
extern ModuleVariable pitchVar;
extern ModuleVariable bankVar;
extern ModuleVariable vacuumVar;
extern ModuleVariable timeVar;

// engageVar's value while the autopilot is on; any other value is off.
inline constexpr double EngagedValue = 1.0;

// Hands every record to the host at install, in the panel's order.
void InitializeServoVariables();
