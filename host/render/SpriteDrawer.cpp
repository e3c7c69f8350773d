#include <cairo.h>

#include <cmath>

#include "frame/ElementRecords.h"
#include "frame/HostRecords.h"
#include "host/render/ElementDrawers.h"
#include "host/render/ElementValues.h"

namespace {

// A scale that is not finite is taken as none; a zero scale draws nothing.
double TextureScale(float scale) {
    return std::isfinite(scale) ? scale : 1.0;
}

}  // namespace

// The texture's middle sits on the turning centre (the record's pivot, in
// face pixels). The texture is scaled, moved by the x and y values in its own
// frame (so a horizon bar moves across itself whatever its bank), and turned
// about the centre by the scaled angle, counter-clockwise for positive; it
// shows only through its window bitmap.
void DrawSprite(DrawContext& context, const ElementState& element) {
    const auto* sprite = reinterpret_cast<const SpriteElement*>(element.record);
    cairo_surface_t* texture = context.Picture(element, element.resourceId);
    WindowSurfaces window{};
    if (texture == nullptr || !context.Window(element, CompanionBitmap(element.resourceId), window)) {
        return;
    }
    const PixelSize size = context.bitmaps.Size(element.resourceId);
    const PixelPoint centre = element.record->pivot;
    const double scaleX = TextureScale(sprite->textureScaleX);
    const double scaleY = TextureScale(sprite->textureScaleY);
    ThroughWindow(context.cr, element, window, [&](cairo_t* cr) {
        if (scaleX == 0.0 || scaleY == 0.0) {
            return;
        }
        cairo_translate(cr, centre.x, centre.y);
        // Face y runs down: counter-clockwise on the face is Cairo's negative turn.
        cairo_rotate(cr, -TurnRadians(ShownValue(element, 2)));
        cairo_translate(cr, PixelOffset(ShownValue(element, 0)), PixelOffset(ShownValue(element, 1)));
        cairo_scale(cr, scaleX, scaleY);
        cairo_translate(cr, -size.width / 2.0, -size.height / 2.0);
        ClipToPainted(cr, context.bitmaps.PaintedPart(element.resourceId));
        PaintSurface(cr, texture, CAIRO_FILTER_BILINEAR);
    });
}
