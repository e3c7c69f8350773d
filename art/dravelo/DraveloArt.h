#pragma once

#include <cairo.h>

// The dial's centre in Cairo coordinates: the middle of pixel (150,151), about
// which the arrow turns.
inline constexpr double dialCentreX = 150.5;
inline constexpr double dialCentreY = 151.5;

void PaintDial(cairo_t* cr);
void PaintArrow(cairo_t* cr);
void PaintArrowWindow(cairo_t* cr);
