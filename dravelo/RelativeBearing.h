#pragma once

#include "frame/HostRecords.h"

// Angle callback of the bearing arrow: the selected station's bearing in
// 5-degree steps minus the heading in the record the host passes (token 86).
double HOSTCALL RelativeBearing(ModuleVariable* heading);
