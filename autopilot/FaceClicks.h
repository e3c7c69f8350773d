#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

// Mouse routines of the face itself: the switch and the instruction plate.
int32_t HOSTCALL AutopilotOnClick(uint32_t, uint32_t);
int32_t HOSTCALL AutopilotOffClick(uint32_t, uint32_t);
int32_t HOSTCALL HelpClick(uint32_t, uint32_t);
