#pragma once

#include "frame/HostRecords.h"

// Aircraft latitude (token 71) and longitude (token 72), refreshed by lookup
// at every call of RelativeBearing; never initialised through the host.
extern ModuleVariable latitudeVar;
extern ModuleVariable longitudeVar;

// Angle callback of the bearing arrow: the selected station's bearing in
// 5-degree steps minus the heading in the record the host passes (token 86).
double HOSTCALL RelativeBearing(ModuleVariable* heading);
