#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

// Mouse routines of the number window's halves: one station back or on, with
// wrap-around, after sending the station-step key event. Both return 0.
int32_t HOSTCALL PreviousStation(uint32_t position, uint32_t flags);
int32_t HOSTCALL NextStation(uint32_t position, uint32_t flags);

// String callback of the number window: writes the station number as "%2d"
// and returns the selection.
double HOSTCALL StationNumberText(StringElement* element);
