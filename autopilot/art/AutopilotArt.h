#pragma once

#include <cairo.h>

#include "autopilot/FaceLayout.h"

// The autopilot's painters, and where the gauge's elements sit on the face
// in Cairo coordinates (a pixel's centre is at +0.5), so that the face
// paints around them. Positions come from the gauge's layout.
namespace autopilotart {

using namespace AutopilotLayout;

inline constexpr int faceWidth = faceBitmap.size.width;
inline constexpr int faceHeight = faceBitmap.size.height;

// Directional gyro: the two card windows, one above the other.
inline constexpr double cardLeft = upperCardPosition.x;
inline constexpr double cardWidth = upperCardWindowBitmap.size.width;
inline constexpr double upperCardTop = upperCardPosition.y;
inline constexpr double lowerCardTop = lowerCardPosition.y;
inline constexpr double cardHeight = upperCardWindowBitmap.size.height;
inline constexpr double lubberX = lubberLinePosition.x + lubberLineBitmap.size.width / 2.0;

// Card strips: one turn spread over the window's travel.
inline constexpr int stripLength = lowerCardBitmap.size.width;
inline constexpr double stripTravel = stripLength - cardWidth;

// Gyro horizon: the ball turns about the middle of its pixel, the bar window
// about the middle of the next one.
inline constexpr double horizonX = horizonCentre.x + 0.5;
inline constexpr double horizonY = horizonCentre.y + 0.5;
inline constexpr double ballRadius = horizonBallBitmap.size.width / 2.0;
inline constexpr double horizonWindowRadius = horizonWindowBitmap.size.height / 2.0;
inline constexpr double bankIndexOuter = bankSettingIndexPivot.y;
inline constexpr double bankIndexInner = bankIndexOuter - bankSettingIndexBitmap.size.height;
// Pitch scale: the index bars are centred on their middle row at zero.
inline constexpr double pitchZeroY = pitchIndexPosition.y + pitchIndexBitmap.size.height / 2.0;
inline constexpr double PitchScaleFullDeflection = PitchIndexPixelsPerProjection;

// Vacuum gauge: the needle turns about the middle of its pixel; its visible
// tip runs from 34 to 55 pixels out.
inline constexpr double vacuumX = vacuumNeedlePosition.x + 0.5;
inline constexpr double vacuumY = vacuumNeedlePosition.y + 0.5;

// ON/OFF switch knob, the middle of the icon.
inline constexpr double switchX = engageSwitchPosition.x + switchOffBitmap.size.width / 2.0;
inline constexpr double switchY = engageSwitchPosition.y + switchOffBitmap.size.height / 2.0;

// Sensitivity drums: each turns about a point 102 pixels above its slot.
inline constexpr double slotTop = 423.0;
inline constexpr double slotBottom = faceHeight;
struct SensitivityReadout {
    const char* channel;
    PixelPoint drumPosition;  // where the drum bitmap's pivot sits on the face
    double pivotX;     // drum pivot, the reading index
    int slotLeft;      // first column of the slot
    int slotRight;     // last column of the slot
    double clickLeft;  // left edge of the -/reset/+ click areas
};
inline constexpr SensitivityReadout sensitivityReadouts[3] = {
    {.channel = "RUD", .drumPosition = rudderDrumPosition, .pivotX = rudderDrumPosition.x + 0.5, .slotLeft = 129, .slotRight = 272,
     .clickLeft = rudderSensitivityArea.x},
    {.channel = "AIL", .drumPosition = aileronDrumPosition, .pivotX = aileronDrumPosition.x + 0.5, .slotLeft = 366, .slotRight = 509,
     .clickLeft = aileronSensitivityArea.x},
    {.channel = "ELE", .drumPosition = elevatorDrumPosition, .pivotX = elevatorDrumPosition.x + 0.5, .slotLeft = 592, .slotRight = 734,
     .clickLeft = elevatorSensitivityArea.x},
};

// Drum arc: the needle pivot of the drum bitmap, and the band of the dial
// painted about it.
inline constexpr double drumPivotInBitmapX = drumPivot.x + 0.5;
inline constexpr double drumPivotInBitmapY = drumPivot.y + 0.5;
inline constexpr double drumInnerRadius = 97.0;
inline constexpr double drumOuterRadius = 136.0;
inline constexpr double drumArcDegrees = 82.0;

// Whether the drum of this readout shows, opaque, at face pixel (x, y) at
// every setting from -24 to 24: only such pixels are cut out of the slot.
bool DrumCoversAtEverySetting(const SensitivityReadout& readout, int x, int y);

void PaintFace(cairo_t* cr);
void PaintLowerCard(cairo_t* cr);
void PaintUpperCard(cairo_t* cr);
void PaintCardWindow(cairo_t* cr);
void PaintSwitchOff(cairo_t* cr);
void PaintSwitchOn(cairo_t* cr);
void PaintVacuumNeedle(cairo_t* cr);
void PaintPitchIndex(cairo_t* cr);
void PaintHorizonBall(cairo_t* cr);
void PaintBankSettingIndex(cairo_t* cr);
void PaintPitchSettingIndex(cairo_t* cr);
void PaintHorizonBar(cairo_t* cr);
void PaintHorizonWindow(cairo_t* cr);
void PaintLubberLine(cairo_t* cr);
void PaintSensitivityDrum(cairo_t* cr);

}  // namespace autopilotart
