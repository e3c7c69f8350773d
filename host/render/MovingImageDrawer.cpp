#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "frame/ElementRecords.h"
#include "frame/HostRecords.h"
#include "host/render/ElementDrawers.h"
#include "host/render/ElementValues.h"

namespace {

// How far the strip's left end lies left of the window's: none at xMinimum,
// the strip's overhang at xMaximum, in proportion between; values beyond the
// ends hold the strip at that end.
double StripShift(double value, double minimum, double maximum, int overhang) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum == maximum || std::isnan(value)) {
        return 0.0;
    }
    const double fraction = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return fraction * overhang;
}

}  // namespace

// The strip slides sideways behind its window bitmap.
void DrawMovingImage(DrawContext& context, const ElementState& element) {
    const auto* strip = reinterpret_cast<const MovingImageElement*>(element.record);
    cairo_surface_t* picture = context.Picture(element, element.resourceId);
    WindowSurfaces window{};
    const int32_t windowId = CompanionBitmap(element.resourceId);
    if (picture == nullptr || !context.Window(element, windowId, window)) {
        return;
    }
    const int overhang = context.bitmaps.Size(element.resourceId).width - context.bitmaps.Size(windowId).width;
    const double shift = StripShift(ShownValue(element, 0), strip->xMinimum, strip->xMaximum, overhang);
    // In doubles: the gauge's place less a million pixels may pass 32 bits.
    const double x = static_cast<double>(element.position.x) - WholePixels(shift);
    ThroughWindow(context.cr, element, window, [&](cairo_t* cr) {
        cairo_translate(cr, x, element.position.y);
        PaintSurface(cr, picture, CAIRO_FILTER_NEAREST);
    });
}
