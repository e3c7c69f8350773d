#pragma once

#include "frame/ElementRecords.h"
#include "frame/HostRecords.h"

// Where the autopilot's face puts things, in face pixels: its element records,
// its mouse list and its painters all take them from here.
namespace AutopilotLayout {

// The bitmaps, each with the elements that show it.
inline constexpr FaceBitmap faceBitmap = {.id = 0x1000, .size = {787, 429}};  // face, cover
inline constexpr FaceBitmap lowerCardBitmap = {.id = 0x1100, .size = {734, 39}};
inline constexpr FaceBitmap lowerCardWindowBitmap = {.id = CompanionBitmap(lowerCardBitmap.id),
                                                     .size = {160, 39}};
inline constexpr FaceBitmap upperCardBitmap = {.id = 0x1200, .size = lowerCardBitmap.size};
inline constexpr FaceBitmap upperCardWindowBitmap = {.id = CompanionBitmap(upperCardBitmap.id),
                                                     .size = lowerCardWindowBitmap.size};
inline constexpr FaceBitmap switchOffBitmap = {.id = 0x1300, .size = {50, 49}};
inline constexpr FaceBitmap switchOnBitmap = {.id = CompanionBitmap(switchOffBitmap.id),
                                              .size = switchOffBitmap.size};
inline constexpr FaceBitmap vacuumNeedleBitmap = {.id = 0x1400, .size = {10, 42}};
inline constexpr FaceBitmap pitchIndexBitmap = {.id = 0x1500, .size = {19, 3}};
inline constexpr FaceBitmap horizonBallBitmap = {.id = 0x1600, .size = {161, 161}};
inline constexpr FaceBitmap bankSettingIndexBitmap = {.id = 0x1700, .size = {15, 10}};
inline constexpr FaceBitmap pitchSettingIndexBitmap = {.id = 0x1800, .size = {10, 15}};
inline constexpr FaceBitmap horizonBarBitmap = {.id = 0x3000, .size = {256, 256}};
inline constexpr FaceBitmap horizonWindowBitmap = {.id = CompanionBitmap(horizonBarBitmap.id),
                                                   .size = {230, 210}};
inline constexpr FaceBitmap lubberLineBitmap = {.id = 0x3100, .size = {4, 73}};
inline constexpr FaceBitmap sensitivityDrumBitmap = {.id = 0x4000, .size = {241, 104}};  // all three

// Sensitivity drums: each turns about a point above its slot, which the
// drum bitmap's pivot places 32 pixels above the bitmap.
inline constexpr PixelPoint rudderDrumPosition = {202, 321};
inline constexpr PixelPoint aileronDrumPosition = {438, 321};
inline constexpr PixelPoint elevatorDrumPosition = {667, 321};
inline constexpr PixelPoint drumPivot = {119, -32};
inline constexpr double DrumDegreesPerStep = 1.4;

// Gyro horizon: the ball and the bank setting index turn about the same
// point; the index's pivot lies 92 pixels below its bitmap, so the bar rides
// the rim above the ball. The horizon bar turns about the next column.
inline constexpr PixelPoint horizonCentre = {491, 211};
inline constexpr PixelPoint horizonBallPivot = {80, 80};
inline constexpr PixelPoint bankSettingIndexPivot = {7, 102};
inline constexpr PixelPoint horizonBarPosition = {387, 106};
inline constexpr PixelPoint horizonBarPivot = {492, 211};

// Pitch scale: both indices stand on row 205 at zero and move by the same
// scale, in opposite senses; the pitch index stops at the scale's ends.
inline constexpr PixelPoint pitchIndexPosition = {588, 204};
inline constexpr PixelPoint pitchSettingIndexPosition = {607, 198};
inline constexpr double PitchIndexPixelsPerProjection = 180.0;
inline constexpr double PitchIndexLimitDegrees = 20.0;

// Vacuum gauge: the needle stands upright at 4 inHg and turns 13.75 degrees
// per inHg.
inline constexpr PixelPoint vacuumNeedlePosition = {705, 155};
inline constexpr PixelPoint vacuumNeedlePivot = {5, 57};
inline constexpr double UprightSuctionInHg = 4.0;
inline constexpr double NeedleDegreesPerInHg = 13.75;

inline constexpr PixelPoint engageSwitchPosition = {594, 343};

// Directional gyro: the two card windows, one above the other, and the
// lubber line over both.
inline constexpr PixelPoint upperCardPosition = {80, 137};
inline constexpr PixelPoint lowerCardPosition = {80, 177};
inline constexpr PixelPoint lubberLinePosition = {158, 141};

// Mouse areas in face pixels, each followed by its action areas relative to
// it. The sensitivity areas reach below the face, and each one's right
// action area a pixel past the area, as the panel has always had them.
inline constexpr PixelBox directionalGyroArea = {39, 96, 246, 154};
inline constexpr PixelBox cagingKnobArea = {127, 355, 64, 60};
inline constexpr PixelBox cagingKnobLeftHalf = {0, 0, 30, 60};
inline constexpr PixelBox cagingKnobRightHalf = {35, 0, 32, 60};
inline constexpr PixelBox rudKnobArea = {241, 13, 76, 76};
inline constexpr PixelBox rudKnobLeftHalf = {0, 0, 36, 76};
inline constexpr PixelBox rudKnobRightHalf = {41, 0, 38, 76};
inline constexpr PixelBox gyroHorizonArea = {364, 87, 264, 234};
inline constexpr PixelBox vacuumGaugeArea = {653, 74, 107, 85};
inline constexpr PixelBox bankKnobArea = {338, 13, 76, 76};
inline constexpr PixelBox bankKnobLeftHalf = {0, 0, 28, 60};
inline constexpr PixelBox bankKnobRightHalf = {32, 0, 30, 60};
inline constexpr PixelBox pitchKnobArea = {580, 13, 76, 76};
inline constexpr PixelBox pitchKnobLeftHalf = {0, 0, 36, 76};
inline constexpr PixelBox pitchKnobRightHalf = {41, 0, 38, 76};
inline constexpr PixelBox switchArea = {578, 329, 81, 80};
inline constexpr PixelBox switchOnPart = {0, 12, 24, 52};
inline constexpr PixelBox switchOffPart = {57, 12, 24, 52};
inline constexpr PixelBox instructionPlateArea = {624, 204, 122, 119};
inline constexpr PixelBox instructionPlateAction = {10, 10, 102, 99};
inline constexpr PixelBox rudderSensitivityArea = {129, 416, 144, 28};
inline constexpr PixelBox aileronSensitivityArea = {365, 416, 144, 28};
inline constexpr PixelBox elevatorSensitivityArea = {591, 416, 144, 28};
inline constexpr PixelBox sensitivityDownPart = {0, 0, 44, 28};
inline constexpr PixelBox sensitivityResetPart = {53, 0, 40, 28};
inline constexpr PixelBox sensitivityUpPart = {101, 0, 44, 28};

}  // namespace AutopilotLayout
