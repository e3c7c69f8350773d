#pragma once

#include <cstddef>

#include "host/PanelHost.h"

// What the renderer reads from an element's state, made safe to draw with:
// the gauge or the host may hand over NaN, infinities or huge values.

// The source's value after the record's scale, as of the last update; 0
// before the first update or for a source the element lacks.
double ShownValue(const ElementState& element, size_t source);

// A turn in degrees as radians within one turn; no turn for a value that is
// not finite.
double TurnRadians(double degrees);

// A movement in face pixels: 0 for NaN, at most a million either way, so a
// wild value moves the picture off the face rather than breaking the drawing.
double PixelOffset(double value);

// The same, to the nearest whole pixel, for the kinds the host places on
// whole pixels (sliders, strips).
int WholePixels(double value);
