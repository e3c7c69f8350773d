#include <cairo.h>

#include "host/render/ElementDrawers.h"
#include "host/render/ElementValues.h"

// Moved from its position by the two sources' scaled values, to whole pixels.
void DrawSlider(DrawContext& context, const ElementState& element) {
    cairo_surface_t* picture = context.Picture(element, element.resourceId);
    if (picture == nullptr) {
        return;
    }
    // In doubles: the gauge's place plus a million pixels may pass 32 bits.
    const double x = static_cast<double>(element.position.x) + WholePixels(ShownValue(element, 0));
    const double y = static_cast<double>(element.position.y) + WholePixels(ShownValue(element, 1));
    cairo_save(context.cr);
    cairo_translate(context.cr, x, y);
    PaintSurface(context.cr, picture, CAIRO_FILTER_NEAREST);
    cairo_restore(context.cr);
}
