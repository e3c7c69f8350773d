#include <cairo.h>

#include "host/render/ElementDrawers.h"

void DrawStaticImage(DrawContext& context, const ElementState& element) {
    cairo_surface_t* picture = context.Picture(element, element.resourceId);
    if (picture == nullptr) {
        return;
    }
    cairo_save(context.cr);
    cairo_translate(context.cr, element.position.x, element.position.y);
    PaintSurface(context.cr, picture, CAIRO_FILTER_NEAREST);
    cairo_restore(context.cr);
}
