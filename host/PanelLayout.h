#pragma once

#include "frame/HostRecords.h"
#include "host/PanelConfig.h"

// Layout as the simulator does it: a window's positions and sizes are in
// panel units (its size_mm), which map onto the pixels of its background
// bitmap, each axis by its own fractional scale. A gauge line with no size
// takes the gauge's own face size in panel units; with a width only, the
// height keeps the face's aspect; with both, the face fills that box.

struct PanelBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool operator==(const PanelBox&) const = default;
};

struct PanelPoint {
    double x = 0.0;
    double y = 0.0;
};

// Pixels per panel unit, across and down.
struct PanelScale {
    double x = 1.0;
    double y = 1.0;
};

// A window without size_mm is measured in its bitmap's pixels.
PanelScale WindowScale(const PanelWindowConfig& window, PixelSize pixels);

// The gauge's box in panel units; face is its own bitmap's size.
PanelBox GaugeBox(const PanelGaugeLine& gauge, PixelSize face);

PanelBox InPixels(const PanelBox& units, PanelScale scale);

// The face pixel under a point given in panel units, by the box's scale. It
// may lie outside the face: a gauge's mouse areas may reach past it.
PixelPoint FacePixel(const PanelBox& units, PixelSize face, double x, double y);

// The centre of a face pixel, in panel units: where a click reaches it.
PanelPoint PanelPointOf(const PanelBox& units, PixelSize face, PixelPoint pixel);
