#include "host/render/PanelWindowRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/render/BitmapSurfaces.h"
#include "host/render/FaceResample.h"
#include "host/QuotedInput.h"
#include "host/render/FontFace.h"

namespace {

cairo_surface_t* BackgroundSurface(const DecodedBitmap& bitmap) {
    return PaintedSurface(bitmap.pixels.data(), bitmap.width, bitmap.height, [](uint32_t rgb) { return rgb != 0; });
}

constexpr double LargestLabel = 14.0;
constexpr double SmallestLabel = 5.0;  // pixels: below this no text reads
constexpr double LabelMargin = 3.0;    // each side, clear of the box's stroke
constexpr double LineSpacing = 1.3;

struct PlaceholderText {
    std::vector<std::string> lines;  // none when not even an ellipsis fits
    double size = 0.0;
};

double WidestLine(cairo_t* cr, const std::vector<std::string>& lines, double size) {
    cairo_set_font_size(cr, size);
    double widest = 0.0;
    for (const std::string& line : lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        widest = std::max(widest, extents.x_advance);
    }
    return widest;
}

// The size that fits the lines across the box, from the one wanted down.
double FittingSize(cairo_t* cr, const std::vector<std::string>& lines, double wanted, double room) {
    const double widest = WidestLine(cr, lines, wanted);
    return widest > room ? wanted * room / widest : wanted;
}

// The label inside the box, never cut by its edges: both lines, smaller in a
// small box; the name alone where two lines would not read; the name
// shortened with an ellipsis in a box too narrow even for that.
PlaceholderText FitPlaceholderText(cairo_t* cr, const PanelBox& box, const std::string& label) {
    const double room = box.width - 2.0 * LabelMargin;
    const std::vector<std::string> both = {"missing gauge", label};
    const double twoLines = std::min(LargestLabel, std::max(box.height / 6.0, std::min(8.0, box.height / 2.6)));
    if (const double size = FittingSize(cr, both, twoLines, room); size >= SmallestLabel) {
        return {both, size};
    }
    const double oneLine = std::min(8.0, (box.height - 2.0 * LabelMargin) / 1.2);
    if (oneLine < SmallestLabel) {
        return {};
    }
    if (const double size = FittingSize(cr, {label}, oneLine, room); size >= SmallestLabel) {
        return {{label}, size};
    }
    std::string shortened = label;
    while (!shortened.empty()) {
        // Whole characters off the end, never part of one.
        do {
            shortened.pop_back();
        } while (!shortened.empty() && (static_cast<unsigned char>(shortened.back()) & 0xC0) == 0x80);
        const std::string line = shortened + "\u2026";
        if (WidestLine(cr, {line}, SmallestLabel) <= room) {
            return {{line}, SmallestLabel};
        }
    }
    return {};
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
    const PlaceholderText text = FitPlaceholderText(cr, box, Printable(label));
    cairo_set_font_size(cr, text.size);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    for (size_t i = 0; i < text.lines.size(); ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.lines[i].c_str(), &extents);
        // Two lines about the middle, or one on it.
        const double offset = text.lines.size() == 2 ? (static_cast<double>(i) - 0.3) * text.size * LineSpacing
                                                     : 0.35 * text.size;
        cairo_move_to(cr, box.x + (box.width - extents.x_advance) / 2.0, box.y + box.height / 2.0 + offset);
        cairo_show_text(cr, text.lines[i].c_str());
    }
    cairo_restore(cr);
}

// The whole pixels a box touches.
PixelRect Around(const PanelBox& box) {
    return {static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
            static_cast<int>(std::ceil(box.x + box.width)), static_cast<int>(std::ceil(box.y + box.height))};
}

// The face is compared in tiles of this many pixels.
constexpr int TileWidth = 32;
constexpr int TileHeight = 16;

// The first and last words that differ in a row, or -1.
std::pair<int, int> Differing(const uint32_t* a, const uint32_t* b, int width) {
    int first = 0;
    // Two words at a time: the C library's memcmp in the page goes byte by byte.
    for (uint64_t x = 0, y = 0; first + 2 <= width; first += 2) {
        std::memcpy(&x, a + first, sizeof x);
        std::memcpy(&y, b + first, sizeof y);
        if (x != y) {
            break;
        }
    }
    while (first < width && a[first] == b[first]) {
        ++first;
    }
    if (first == width) {
        return {-1, -1};
    }
    int last = width - 1;
    while (a[last] == b[last]) {
        --last;
    }
    return {first, last};
}

// Pixels of a Cairo image surface, flushed, to be read or written directly.
PixelImage PixelsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    return {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface),
            cairo_image_surface_get_stride(surface) / static_cast<int>(sizeof(uint32_t))};
}

// The face resampled into areas of a layer's picture with the layer's
// kernel, whose transform is fixed by the layer alone: each pixel comes out
// the same whatever area is drawn (Cairo would shift the transform by the
// area's middle, and round otherwise).
class FaceSampler {
public:
    FaceSampler(cairo_surface_t* target, cairo_surface_t* face, const ResampleKernel& kernel)
        : target(target), source(PixelsOf(face)), destination(PixelsOf(target)), kernel(kernel) {}
    ~FaceSampler() { cairo_surface_mark_dirty(target); }
    FaceSampler(const FaceSampler&) = delete;
    FaceSampler& operator=(const FaceSampler&) = delete;

    void Into(const PixelRect& area) {
        ResampleArea(kernel, source, destination, area.x0, area.y0, area.x1, area.y1);
    }

private:
    cairo_surface_t* target;
    PixelImage source;
    PixelImage destination;
    const ResampleKernel& kernel;
};

}  // namespace

void PixelRect::Add(const PixelRect& other) {
    if (other.Empty()) {
        return;
    }
    if (Empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

PixelRect PixelRect::Within(const PixelRect& bounds) const {
    return {std::max(x0, bounds.x0), std::max(y0, bounds.y0), std::min(x1, bounds.x1), std::min(y1, bounds.y1)};
}

void PanelWindowRenderer::SurfaceRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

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
    if (face.renderer->Unchanged() && !face.resized) {
        face.changed = {};
        face.changedParts.clear();
    } else {
        Compare(face);
    }
    return face;
}

// Where the face differs from its last picture, which then becomes this one:
// the tiles that changed, and rectangles of them, so that a horizon turning
// on one side and a card sliding on the other are resampled apart.
void PanelWindowRenderer::Compare(Face& face) {
    const Canvas& picture = face.renderer->Face();
    const int width = std::max(picture.Width(), 0);
    const int height = std::max(picture.Height(), 0);
    const auto* data = cairo_image_surface_get_data(picture.Surface());
    const int stride = cairo_image_surface_get_stride(picture.Surface());
    face.resized = width != face.width || height != face.height;
    face.changed = {};
    face.changedParts.clear();
    if (face.resized) {
        face.width = width;
        face.height = height;
        face.last.resize(static_cast<size_t>(width) * height);
        face.changed = {0, 0, width, height};
        for (int y = 0; y < height; ++y) {
            std::memcpy(&face.last[static_cast<size_t>(y) * width], data + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
        face.changedParts.push_back(face.changed);
        return;
    }
    const int columns = (width + TileWidth - 1) / TileWidth;
    const int bands = (height + TileHeight - 1) / TileHeight;
    face.changedTiles.assign(static_cast<size_t>(columns) * bands, 0);
    for (int y = 0; y < height; ++y) {
        uint32_t* last = &face.last[static_cast<size_t>(y) * width];
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* tiles = &face.changedTiles[static_cast<size_t>(y / TileHeight) * columns];
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * TileWidth;
            const int count = std::min(TileWidth, width - x0);
            const auto [first, lastDiffering] = Differing(last + x0, row + x0, count);
            if (first >= 0) {
                tiles[column] = 1;
                face.changed.Add({x0 + first, y, x0 + lastDiffering + 1, y + 1});
                std::memcpy(last + x0 + first, row + x0 + first,
                            static_cast<size_t>(lastDiffering + 1 - first) * sizeof(uint32_t));
            }
        }
    }
    // Runs of changed tiles in each band, a run carried down while the band below has the same.
    std::vector<size_t> open;  // parts that end at the band above, by their place in changedParts
    for (int band = 0; band < bands; ++band) {
        const uint8_t* tiles = &face.changedTiles[static_cast<size_t>(band) * columns];
        const int y0 = band * TileHeight;
        const int y1 = std::min(y0 + TileHeight, height);
        std::vector<size_t> nowOpen;
        for (int column = 0; column < columns;) {
            if (tiles[column] == 0) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns && tiles[end] != 0) {
                ++end;
            }
            const PixelRect run{column * TileWidth, y0, std::min(end * TileWidth, width), y1};
            const auto above = std::find_if(open.begin(), open.end(), [&](size_t part) {
                const PixelRect& r = face.changedParts[part];
                return r.x0 == run.x0 && r.x1 == run.x1;
            });
            if (above != open.end()) {
                face.changedParts[*above].y1 = y1;
                nowOpen.push_back(*above);
            } else {
                nowOpen.push_back(face.changedParts.size());
                face.changedParts.push_back(run);
            }
            column = end;
        }
        open = std::move(nowOpen);
    }
}

// Each gauge's layer where its box is now: one made again, or new, is
// drawn whole; the window pixels that then change.
PixelRect PanelWindowRenderer::PlaceLayers() {
    const PanelWindow& shown = panel.Windows()[window];
    layers.resize(shown.gauges.size());
    PixelRect changed;
    for (size_t i = 0; i < shown.gauges.size(); ++i) {
        const PanelGauge& gauge = panel.Gauges()[shown.gauges[i]];
        Layer& layer = layers[i];
        const PanelBox box = InPixels(gauge.box, shown.scale);
        const bool placed = layer.picture != nullptr && layer.host == gauge.host && layer.box == box;
        Face* face = gauge.host != nullptr ? &FaceOf(*gauge.host, gauge.label) : nullptr;
        if (!placed) {
            changed.Add(layer.bounds);
            layer.host = gauge.host;
            layer.box = box;
            layer.bounds = Around(box);
            const PixelRect& b = layer.bounds;
            layer.picture.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(b.x1 - b.x0, 1),
                                                           std::max(b.y1 - b.y0, 1)));
            if (face == nullptr) {
                cairo_t* cr = cairo_create(layer.picture.get());
                cairo_translate(cr, -b.x0, -b.y0);
                DrawPlaceholder(cr, box, gauge.label);
                cairo_destroy(cr);
            }
        }
        if (face != nullptr && face->width > 0 && face->height > 0) {
            changed.Add(Resample(layer, *face, !placed || face->resized));
        } else if (!placed) {
            changed.Add(layer.bounds);
        }
    }
    return changed;
}

// The face's changed parts resampled into the layer (all of it when
// whole); the window pixels it drew.
PixelRect PanelWindowRenderer::Resample(Layer& layer, const Face& face, bool whole) {
    if (!whole && face.changedParts.empty()) {
        return {};
    }
    const PixelRect& b = layer.bounds;
    const double scaleX = layer.box.width / face.width;
    const double scaleY = layer.box.height / face.height;
    const double left = layer.box.x - b.x0;
    const double top = layer.box.y - b.y0;
    const PixelRect all{0, 0, b.x1 - b.x0, b.y1 - b.y0};
    // Drawn whole exactly when the layer or the face took a new size: Cairo's
    // "good" kernel for the face placed at (left, top) and scaled.
    if (whole) {
        layer.kernel = GoodKernel(left, top, scaleX, scaleY);
    }
    FaceSampler sampler(layer.picture.get(), face.renderer->Face().Surface(), layer.kernel);
    if (whole) {
        sampler.Into(all);
        return b;
    }
    // A layer pixel is drawn from the face pixels within the filter's reach
    // of it: at most one face pixel past a layer pixel's own footprint, and
    // two more layer pixels for rounding.
    const int reachX = static_cast<int>(std::ceil(1.0 + scaleX)) + 2;
    const int reachY = static_cast<int>(std::ceil(1.0 + scaleY)) + 2;
    PixelRect drawn;
    for (const PixelRect& part : face.changedParts) {
        const PixelRect area = PixelRect{static_cast<int>(std::floor(left + part.x0 * scaleX)) - reachX,
                                         static_cast<int>(std::floor(top + part.y0 * scaleY)) - reachY,
                                         static_cast<int>(std::ceil(left + part.x1 * scaleX)) + reachX,
                                         static_cast<int>(std::ceil(top + part.y1 * scaleY)) + reachY}
                                   .Within(all);
        if (!area.Empty()) {
            sampler.Into(area);
            drawn.Add({area.x0 + b.x0, area.y0 + b.y0, area.x1 + b.x0, area.y1 + b.y0});
        }
    }
    return drawn;
}

// The window's pixels in the area composed again: the background, then
// every layer in order, each at whole pixels.
void PanelWindowRenderer::Compose(const PixelRect& area) {
    cairo_t* cr = cairo_create(canvas.Surface());
    cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(cr);
    if (background != nullptr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, background, 0, 0);
        cairo_paint(cr);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Layer& layer : layers) {
        if (layer.bounds.Within(area).Empty()) {
            continue;
        }
        cairo_set_source_surface(cr, layer.picture.get(), layer.bounds.x0, layer.bounds.y0);
        cairo_paint(cr);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        problems.push_back(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas.Surface());
}

const Canvas& PanelWindowRenderer::Render() {
    problems.clear();
    redrawn = false;
    changedPixels = {};
    ++frame;
    if (window >= panel.Windows().size()) {
        problems.push_back("the panel has no window " + std::to_string(window));
        return canvas;
    }
    const PanelWindow& shown = panel.Windows()[window];
    const PixelRect whole{0, 0, shown.pixels.width, shown.pixels.height};
    PixelRect changed;
    if (canvas.Width() != shown.pixels.width || canvas.Height() != shown.pixels.height) {
        canvas = Canvas(shown.pixels.width, shown.pixels.height);
        faces.clear();
        layers.clear();
        changed = whole;
    }
    if (cairo_surface_status(canvas.Surface()) != CAIRO_STATUS_SUCCESS || canvas.Width() <= 0 ||
        canvas.Height() <= 0) {
        problems.push_back("no picture of " + std::to_string(shown.pixels.width) + " x " +
                           std::to_string(shown.pixels.height) + " pixels can be made");
        return canvas;
    }
    changed.Add(PlaceLayers());
    changedPixels = changed.Within(whole);
    redrawn = !changedPixels.Empty() || changed == whole;
    if (!changedPixels.Empty()) {
        Compose(changedPixels);
    }
    return canvas;
}

Canvas PanelWindowRenderer::TakeCanvas() {
    faces.clear();
    layers.clear();
    return std::exchange(canvas, Canvas(0, 0));
}

RenderResult RenderPanelWindow(const Panel& panel, size_t window) {
    PanelWindowRenderer renderer(panel, window);
    renderer.Render();
    return {renderer.TakeCanvas(), renderer.Problems()};
}
