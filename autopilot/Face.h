#pragma once

#include "frame/HostRecords.h"

// What the gauge's header takes from its face: the root of the element tree
// and the mouse list.
extern StaticImageElement faceBackground;
extern MouseRect faceMouseList[];
