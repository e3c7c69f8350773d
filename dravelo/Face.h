#pragma once

#include "frame/HostRecords.h"

// What the rest of the gauge takes from its face: the root of the element
// tree, the mouse list, and the number window, whose first variable record
// holds the selection.
extern StaticImageElement dialFace;
extern StringElement stationNumber;
extern MouseRect bearingMouseList[];
