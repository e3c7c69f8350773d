#include <cairo.h>

#include "host/render/ElementDrawers.h"
#include "host/render/ElementValues.h"

// The needle bitmap's pivot point sits on the element's position, and the
// bitmap turns about it by the value in degrees, clockwise for positive.
void DrawNeedle(DrawContext& context, const ElementState& element) {
    cairo_surface_t* picture = context.Picture(element, element.resourceId);
    if (picture == nullptr) {
        return;
    }
    const PixelPoint pivot = element.record->pivot;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_translate(cr, element.position.x, element.position.y);
    // Face y runs down, so Cairo's positive rotation is clockwise on the face.
    cairo_rotate(cr, TurnRadians(ShownValue(element, 0)));
    cairo_translate(cr, -pivot.x, -pivot.y);
    ClipToPainted(cr, context.bitmaps.PaintedPart(element.resourceId));
    PaintSurface(cr, picture, CAIRO_FILTER_BILINEAR);
    cairo_restore(cr);
}
