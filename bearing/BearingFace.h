#pragma once

#include "frame/HostRecords.h"

// The face of the bearing gauge: dial, arrow over it, number window over both.
extern StaticImageElement dialFace;
extern SpriteElement bearingArrow;
extern StringElement stationNumber;

inline constexpr int BearingMouseListSize = 7;
extern MouseRect bearingMouseList[BearingMouseListSize];
