#include "host/render/PanelRenderer.h"

#include <cairo.h>

#include <cstring>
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

// Two image surfaces of one size and format: the pixels of one into the other.
void CopyPixels(const Canvas& from, Canvas& to) {
    cairo_surface_flush(from.Surface());
    cairo_surface_flush(to.Surface());
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(from.Surface())) * from.Height();
    std::memcpy(cairo_image_surface_get_data(to.Surface()), cairo_image_surface_get_data(from.Surface()), bytes);
    cairo_surface_mark_dirty(to.Surface());
}

}  // namespace

PanelRenderer::PanelRenderer(const PanelHost& host, PngCompression compression)
    : host(host), bitmaps(host), encoder(compression) {}

const Canvas& PanelRenderer::Render(const RenderOptions& options) {
    unchanged = false;
    const PixelSize face = host.FaceSize();
    if (canvas.Width() != face.width || canvas.Height() != face.height) {
        canvas = Canvas(face.width, face.height);
        Forget();
    }
    if (face.width <= 0 || face.height <= 0) {
        problems.assign({"no face to draw: no gauge installed, or its root has no bitmap"});
        Forget();
        return canvas;
    }
    if (bitmaps.Refresh() || options.include) {
        Forget();
    }
    const std::vector<ElementState> elements = host.Elements();
    const size_t first = FirstChanged(elements);
    if (drawn && first == elements.size()) {
        unchanged = true;
        problems = drawnProblems;
        return canvas;
    }
    problems.clear();
    DrawElements(elements, first, options);
    return canvas;
}

size_t PanelRenderer::FirstChanged(const std::vector<ElementState>& elements) {
    size_t first = elements.size();
    if (!drawn || inputs.size() != elements.size()) {
        first = 0;
        inputs.resize(elements.size());
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!TakeInputs(inputs[i], elements[i]) && first == elements.size()) {
            first = i;
        }
    }
    return first;
}

void PanelRenderer::Forget() {
    drawn = false;
    keptElements = 0;
}

// From the kept picture when the elements it holds did not change, else
// from a clear face; the picture kept anew at the first changed element.
void PanelRenderer::DrawElements(const std::vector<ElementState>& elements, size_t firstChanged,
                                 const RenderOptions& options) {
    size_t from = 0;
    if (keptElements > 0 && firstChanged >= keptElements) {
        CopyPixels(kept, canvas);
        from = keptElements;
    }
    cairo_t* cr = cairo_create(canvas.Surface());
    if (from == 0) {
        keptElements = 0;
        ClearSurface(cr);
    }
    DrawContext context{cr, bitmaps, problems};
    bool failed = false;
    for (size_t i = from; i < elements.size(); ++i) {
        const ElementState& element = elements[i];
        if (i == firstChanged && i > from && problems.empty() && !options.include) {
            cairo_surface_flush(canvas.Surface());
            if (kept.Width() != canvas.Width() || kept.Height() != canvas.Height()) {
                kept = Canvas(canvas.Width(), canvas.Height());
            }
            CopyPixels(canvas, kept);
            keptElements = i;
        }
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
            failed = true;
            break;
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas.Surface());
    drawn = !failed && !options.include;
    if (!drawn) {
        Forget();
    }
    drawnProblems = problems;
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
