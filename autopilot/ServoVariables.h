#pragma once

#include "frame/HostRecords.h"

// The loop's standalone variable records; engageVar is also in ServoLoop.h
// for the kill step.
extern ModuleVariable engageVar;
extern ModuleVariable upperCardVar;
extern ModuleVariable lowerCardVar;
extern ModuleVariable pitchVar;
extern ModuleVariable bankVar;
extern ModuleVariable vacuumVar;
extern ModuleVariable timeVar;
extern ModuleVariable engineVars[4];
