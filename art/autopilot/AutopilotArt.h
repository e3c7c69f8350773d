#pragma once

#include <cairo.h>

// The autopilot's painters, and where the gauge's elements sit on the
// 787 x 429 face in Cairo coordinates (a pixel's centre is at +0.5), so that
// the face paints around them.
namespace autopilotart {

inline constexpr int faceWidth = 787;
inline constexpr int faceHeight = 429;

// Directional gyro: the two card windows, one above the other.
inline constexpr double cardLeft = 80.0;
inline constexpr double cardWidth = 160.0;
inline constexpr double upperCardTop = 137.0;
inline constexpr double lowerCardTop = 177.0;
inline constexpr double cardHeight = 39.0;
inline constexpr double lubberX = 160.0;  // middle of the 4-pixel line at 158

// Card strips: one turn spread over the window's travel.
inline constexpr int stripLength = 734;
inline constexpr double stripTravel = 574.0;  // strip length less the window's width

// Gyro horizon: the ball turns about the middle of pixel (491,211), the bar
// window about (492,211).
inline constexpr double horizonX = 491.5;
inline constexpr double horizonY = 211.5;
inline constexpr double ballRadius = 80.5;
inline constexpr double horizonWindowRadius = 105.0;
inline constexpr double bankIndexInner = 92.0;
inline constexpr double bankIndexOuter = 102.0;
// Pitch scale: the index bars are centred on row 205 at zero.
inline constexpr double pitchZeroY = 205.5;
inline constexpr double pitchScaleFullDeflection = 180.0;

// Vacuum gauge: the needle turns about the middle of pixel (705,155); its
// visible tip runs from 34 to 55 pixels out.
inline constexpr double vacuumX = 705.5;
inline constexpr double vacuumY = 155.5;

// ON/OFF switch knob (icon at (594,343), 50 x 49).
inline constexpr double switchX = 619.0;
inline constexpr double switchY = 367.5;

// Sensitivity drums: each turns about a point 102 pixels above its slot.
inline constexpr double slotTop = 423.0;
inline constexpr double slotBottom = 429.0;
struct SensitivityReadout {
    const char* channel;
    double pivotX;     // drum pivot, the reading index
    int slotLeft;      // first column of the slot
    int slotRight;     // last column of the slot
    double clickLeft;  // left edge of the -/reset/+ click areas
};
inline constexpr SensitivityReadout sensitivityReadouts[3] = {
    {.channel = "RUD", .pivotX = 202.5, .slotLeft = 129, .slotRight = 272, .clickLeft = 129.0},
    {.channel = "AIL", .pivotX = 438.5, .slotLeft = 366, .slotRight = 509, .clickLeft = 365.0},
    {.channel = "ELE", .pivotX = 667.5, .slotLeft = 592, .slotRight = 734, .clickLeft = 591.0},
};

// Drum arc: the needle pivot (119,-32) of the 237 x 86 bitmap.
inline constexpr double drumPivotInBitmapX = 119.5;
inline constexpr double drumPivotInBitmapY = -31.5;
inline constexpr double drumDegreesPerStep = 1.4;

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
