#include "host/render/PanelRenderer.h"

#include <cairo.h>

#include <iterator>

#include "host/render/BitmapSurfaces.h"
#include "host/render/ElementDrawers.h"

namespace {

using Drawer = void (*)(DrawContext&, const ElementState&);

// One drawer per kind, in the order of the kinds' numbers, as the host's
// table of element kinds (host/ElementKinds.h) has them.
constexpr Drawer drawers[] = {DrawStaticImage, DrawNeedle, DrawText, DrawSlider,
                              DrawIcon, DrawMovingImage, DrawSprite};
static_assert(std::size(drawers) == SpriteKind + 1 && StringKind == 2 && MovingImageKind == 5);

Drawer DrawerOf(int32_t kind) {
    return kind >= 0 && kind <= SpriteKind ? drawers[kind] : nullptr;
}

}  // namespace

RenderResult RenderPanel(const PanelHost& host, const RenderOptions& options) {
    const PixelSize face = host.FaceSize();
    RenderResult result{Canvas(face.width, face.height), {}};
    if (face.width <= 0 || face.height <= 0) {
        result.problems.push_back("no face to draw: no gauge installed, or its root has no bitmap");
        return result;
    }
    BitmapSurfaces bitmaps(host);
    cairo_t* cr = cairo_create(result.canvas.Surface());
    DrawContext context{cr, bitmaps, result.problems};
    for (const ElementState& element : host.Elements()) {
        if (options.include && !options.include(element)) {
            continue;
        }
        const Drawer draw = DrawerOf(element.kind);
        if (draw == nullptr) {
            context.Problem(element, "no drawer for this kind");
            continue;
        }
        draw(context, element);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            context.Problem(element, std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
            break;
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(result.canvas.Surface());
    return result;
}
