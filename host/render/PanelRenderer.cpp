#include "host/render/PanelRenderer.h"

#include <cairo.h>

#include <iterator>
#include <utility>

#include "host/ElementKinds.h"
#include "host/render/BitmapSurfaces.h"
#include "host/render/ElementDrawers.h"

namespace {

using Drawer = void (*)(DrawContext&, const ElementState&);

// The drawer of each kind the host knows (host/ElementKinds.h), at its
// kind's place. The host's record of a kind cannot hold it: the 32-bit host
// has no renderer.
struct KindDrawer {
    int32_t kind;
    Drawer draw;
};
constexpr KindDrawer drawers[] = {
    {.kind = StaticImageKind, .draw = DrawStaticImage}, {.kind = NeedleKind, .draw = DrawNeedle},
    {.kind = StringKind, .draw = DrawText},             {.kind = SliderKind, .draw = DrawSlider},
    {.kind = IconKind, .draw = DrawIcon},               {.kind = MovingImageKind, .draw = DrawMovingImage},
    {.kind = SpriteKind, .draw = DrawSprite},
};

constexpr bool InPlace() {
    for (int32_t i = 0; i < ElementKindCount; ++i) {
        if (drawers[i].kind != i) {
            return false;
        }
    }
    return std::size(drawers) == ElementKindCount;
}
static_assert(InPlace());

Drawer DrawerOf(int32_t kind) {
    return kind >= 0 && kind < ElementKindCount ? drawers[kind].draw : nullptr;
}

}  // namespace

PanelRenderer::PanelRenderer(const PanelHost& host, PngCompression compression)
    : host(host), bitmaps(host), encoder(compression) {}

const Canvas& PanelRenderer::Render(const RenderOptions& options) {
    problems.clear();
    const PixelSize face = host.FaceSize();
    const bool kept = canvas.Width() == face.width && canvas.Height() == face.height;
    if (!kept) {
        canvas = Canvas(face.width, face.height);
    }
    if (face.width <= 0 || face.height <= 0) {
        problems.push_back("no face to draw: no gauge installed, or its root has no bitmap");
        return canvas;
    }
    bitmaps.Refresh();
    cairo_t* cr = cairo_create(canvas.Surface());
    if (kept) {
        ClearSurface(cr);
    }
    DrawContext context{cr, bitmaps, problems};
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
    cairo_surface_flush(canvas.Surface());
    return canvas;
}

Canvas PanelRenderer::TakeCanvas() {
    return std::exchange(canvas, Canvas(0, 0));
}

const std::vector<std::string>& PanelRenderer::RenderPng(const std::string& path, int scale) {
    Render();
    std::string error;
    if (!encoder.Write(canvas, path, &error, scale)) {
        problems.push_back(error);
    }
    return problems;
}

RenderResult RenderPanel(const PanelHost& host, const RenderOptions& options) {
    PanelRenderer renderer(host);
    renderer.Render(options);
    return {renderer.TakeCanvas(), renderer.Problems()};
}
