#include "host/render/PanelWindowRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "host/QuotedInput.h"
#include "host/render/FontFace.h"

namespace {

constexpr uint32_t RgbMask = 0x00FFFFFF;
constexpr uint32_t Opaque = 0xFF000000;

// Null when no surface of the bitmap's size can be made.
cairo_surface_t* BackgroundSurface(const DecodedBitmap& bitmap) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || data == nullptr) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const uint32_t rgb = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] & RgbMask;
            row[x] = rgb != 0 ? Opaque | rgb : 0;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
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

// A label as Cairo takes it: a stranger's name may hold any bytes, and text
// that is no UTF-8 puts the whole window's drawing in error.
std::string Printable(const std::string& label) {
    std::string shown = label.substr(0, QuotedBytes);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    return shown;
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
    SelectFontFace(cr, FontChoice{.family = "Liberation Sans", .bold = true, .italic = false});
    SetPlainFontOptions(cr);
    const std::string lines[] = {"missing gauge", Printable(label)};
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


PanelWindowRenderer::PanelWindowRenderer(const Panel& panel, size_t window) : panel(panel), window(window) {
    if (window < panel.Windows().size() && !panel.Windows()[window].background.pixels.empty()) {
        background = BackgroundSurface(panel.Windows()[window].background);
    }
}

PanelWindowRenderer::~PanelWindowRenderer() {
    if (background != nullptr) {
        cairo_surface_destroy(background);
    }
}

PanelWindowRenderer::Face& PanelWindowRenderer::FaceOf(const PanelHost& host, const std::string& label) {
    auto found = faces.find(&host);
    if (found == faces.end()) {
        found = faces.emplace(&host, Face{}).first;
        found->second.renderer = std::make_unique<PanelRenderer>(host);
    }
    Face& face = found->second;
    if (face.frame == frame) {
        return face;
    }
    face.frame = frame;
    face.renderer->Render();
    for (const std::string& problem : face.renderer->Problems()) {
        problems.push_back(label + ": " + problem);
    }
    Compare(face);
    return face;
}

// Whether the face differs from its last picture, which then becomes this one.
void PanelWindowRenderer::Compare(Face& face) {
    const Canvas& picture = face.renderer->Face();
    const int width = picture.Width();
    const int height = picture.Height();
    const auto* data = cairo_image_surface_get_data(picture.Surface());
    const int stride = cairo_image_surface_get_stride(picture.Surface());
    const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * sizeof(uint32_t);
    face.changed = width != face.width || height != face.height;
    if (face.changed) {
        face.width = width;
        face.height = height;
        face.last.resize(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
    }
    for (int y = 0; y < height; ++y) {
        uint32_t* last = &face.last[static_cast<size_t>(y) * width];
        const unsigned char* row = data + static_cast<size_t>(y) * stride;
        if (face.changed || std::memcmp(last, row, rowBytes) != 0) {
            std::memcpy(last, row, rowBytes);
            face.changed = true;
        }
    }
}

// Every layer in order: the background, then each gauge.
void PanelWindowRenderer::Draw(cairo_t* cr) {
    const PanelWindow& shown = panel.Windows()[window];
    if (background != nullptr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, background, 0, 0);
        cairo_paint(cr);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (size_t gaugeIndex : shown.gauges) {
        const PanelGauge& gauge = panel.Gauges()[gaugeIndex];
        const PanelBox box = InPixels(gauge.box, shown.scale);
        if (gauge.host == nullptr) {
            DrawPlaceholder(cr, box, gauge.label);
            continue;
        }
        const Canvas& face = faces.at(gauge.host).renderer->Face();
        if (face.Width() > 0 && face.Height() > 0) {
            DrawFace(cr, face, box);
        }
    }
}

const Canvas& PanelWindowRenderer::Render() {
    problems.clear();
    redrawn = false;
    ++frame;
    if (window >= panel.Windows().size()) {
        problems.push_back("the panel has no window " + std::to_string(window));
        return canvas;
    }
    const PanelWindow& shown = panel.Windows()[window];
    bool changed = false;
    if (canvas.Width() != shown.pixels.width || canvas.Height() != shown.pixels.height) {
        canvas = Canvas(shown.pixels.width, shown.pixels.height);
        faces.clear();
        changed = true;
    }
    if (cairo_surface_status(canvas.Surface()) != CAIRO_STATUS_SUCCESS || canvas.Width() <= 0 ||
        canvas.Height() <= 0) {
        problems.push_back("no picture of " + std::to_string(shown.pixels.width) + " x " +
                           std::to_string(shown.pixels.height) + " pixels can be made");
        return canvas;
    }
    for (size_t gaugeIndex : shown.gauges) {
        const PanelGauge& gauge = panel.Gauges()[gaugeIndex];
        if (gauge.host != nullptr) {
            changed = FaceOf(*gauge.host, gauge.label).changed || changed;
        }
    }
    redrawn = changed;
    if (!changed) {
        return canvas;
    }
    cairo_t* cr = cairo_create(canvas.Surface());
    Draw(cr);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        problems.push_back(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas.Surface());
    return canvas;
}

Canvas PanelWindowRenderer::TakeCanvas() {
    faces.clear();
    return std::exchange(canvas, Canvas(0, 0));
}

RenderResult RenderPanelWindow(const Panel& panel, size_t window) {
    PanelWindowRenderer renderer(panel, window);
    renderer.Render();
    return {renderer.TakeCanvas(), renderer.Problems()};
}
