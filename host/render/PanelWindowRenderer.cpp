#include "host/render/PanelWindowRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr uint32_t RgbMask = 0x00FFFFFF;
constexpr uint32_t Opaque = 0xFF000000;

void DrawBackground(cairo_t* cr, const DecodedBitmap& bitmap) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const uint32_t rgb = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] & RgbMask;
            row[x] = rgb != 0 ? Opaque | rgb : 0;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

void DrawFace(cairo_t* cr, const Canvas& face, const PanelBox& box) {
    cairo_save(cr);
    cairo_translate(cr, box.x, box.y);
    cairo_scale(cr, box.width / face.Width(), box.height / face.Height());
    cairo_set_source_surface(cr, face.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, face.Width(), face.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

// As panel editors showed a gauge they could not load: a marked box with its name.
void DrawPlaceholder(cairo_t* cr, const PanelBox& box, const std::string& label) {
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip_preserve(cr);
    cairo_set_source_rgba(cr, 0.55, 0.10, 0.10, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.2);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_move_to(cr, box.x, box.y);
    cairo_line_to(cr, box.x + box.width, box.y + box.height);
    cairo_move_to(cr, box.x + box.width, box.y);
    cairo_line_to(cr, box.x, box.y + box.height);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const std::string lines[] = {"missing gauge", label};
    double size = std::max(8.0, std::min(14.0, box.height / 6.0));
    cairo_set_font_size(cr, size);
    for (size_t i = 0; i < std::size(lines); ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, lines[i].c_str(), &extents);
        const double x = box.x + (box.width - extents.x_advance) / 2.0;
        const double y = box.y + box.height / 2.0 + (static_cast<double>(i) - 0.3) * size * 1.3;
        cairo_move_to(cr, x, y);
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_restore(cr);
}

}  // namespace

RenderResult RenderPanelWindow(const Panel& panel, size_t index) {
    if (index >= panel.Windows().size()) {
        RenderResult none{Canvas(0, 0), {}};
        none.problems.push_back("the panel has no window " + std::to_string(index));
        return none;
    }
    const PanelWindow& window = panel.Windows()[index];
    RenderResult result{Canvas(window.pixels.width, window.pixels.height), {}};
    cairo_t* cr = cairo_create(result.canvas.Surface());
    if (!window.background.pixels.empty()) {
        DrawBackground(cr, window.background);
    }
    for (size_t gaugeIndex : window.gauges) {
        const PanelGauge& gauge = panel.Gauges()[gaugeIndex];
        const PanelBox box = InPixels(gauge.box, window.scale);
        if (gauge.host == nullptr) {
            DrawPlaceholder(cr, box, gauge.label);
            continue;
        }
        RenderResult face = RenderPanel(*gauge.host);
        for (std::string& problem : face.problems) {
            result.problems.push_back(gauge.label + ": " + problem);
        }
        if (face.canvas.Width() > 0 && face.canvas.Height() > 0) {
            DrawFace(cr, face.canvas, box);
        }
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        result.problems.push_back(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(result.canvas.Surface());
    return result;
}
