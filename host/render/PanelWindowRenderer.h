#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Panel.h"
#include "host/render/FaceResample.h"
#include "host/render/PanelRenderer.h"

typedef struct _cairo cairo_t;

// A rectangle of whole pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const PixelRect& other);
    PixelRect Within(const PixelRect& bounds) const;
    bool operator==(const PixelRect&) const = default;
};

// Draws one window of a panel at its pixels: the background bitmap (pure
// black unpainted, as in a gauge's bitmaps), then each gauge in line order,
// its face as RenderPanel draws it, resampled into its box. The face is
// resampled with Cairo's "good" filter on premultiplied colour: pure black,
// already unpainted (alpha 0) in the face, adds no colour at any scale and
// leaves the panel showing through, while painted pixels are averaged so that
// text and needles drawn at a third of their size stay legible; the face's
// edge fades over the filter's reach. A gauge whose file could not be loaded
// is a labelled placeholder.
//
// Each gauge is a layer kept from picture to picture: its face resampled
// once into the whole pixels around its box. A face is compared with its
// last picture, and only the part of it that changed is resampled again,
// and only the window pixels over that part are composed again (the
// background, then every layer over them). Every pixel so drawn depends on
// nothing but its own position, so a window drawn part by part equals one
// drawn whole, which is what a fresh renderer draws.
class PanelWindowRenderer {
public:
    PanelWindowRenderer(const Panel& panel, size_t window);
    ~PanelWindowRenderer();
    PanelWindowRenderer(const PanelWindowRenderer&) = delete;
    PanelWindowRenderer& operator=(const PanelWindowRenderer&) = delete;

    // The window drawn anew; valid until the next Render. Problems() says
    // what could not be drawn; Redrawn() whether the last Render changed the
    // window, and Changed() the pixels it drew again.
    const Canvas& Render();
    const std::vector<std::string>& Problems() const { return problems; }
    bool Redrawn() const { return redrawn; }
    const PixelRect& Changed() const { return changedPixels; }
    Canvas TakeCanvas();

private:
    struct Face {
        std::unique_ptr<PanelRenderer> renderer;
        std::vector<uint32_t> last;  // the last picture's premultiplied words, row after row
        int width = 0;
        int height = 0;
        PixelRect changed;     // face pixels that differ from the picture before
        std::vector<PixelRect> changedParts;  // rectangles of tiles that hold them
        std::vector<uint8_t> changedTiles;    // by tile, row after row: scratch of Compare
        bool resized = false;  // the face is of another size than before
        uint64_t frame = 0;    // the render that drew it last: once a render
    };
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };
    using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
    struct Layer {
        const PanelHost* host = nullptr;  // null for a placeholder
        PanelBox box;                     // in window pixels
        PixelRect bounds;                 // the whole pixels around it
        Surface picture;                  // premultiplied, of the bounds' size
        ResampleKernel kernel;            // the face into the picture, made when either is resized
    };
    Face& FaceOf(const PanelHost& host, const std::string& label);
    void Compare(Face& face);
    PixelRect PlaceLayers();
    PixelRect Resample(Layer& layer, const Face& face, bool whole);
    void Compose(const PixelRect& area);

    const Panel& panel;
    size_t window;
    cairo_surface_t* background = nullptr;
    std::map<const PanelHost*, Face> faces;
    std::vector<Layer> layers;  // by the window's gauges, in drawing order
    Canvas canvas{0, 0};
    std::vector<std::string> problems;
    bool redrawn = false;
    PixelRect changedPixels;
    uint64_t frame = 0;
};

// One picture of the window with a renderer of its own.
RenderResult RenderPanelWindow(const Panel& panel, size_t window);
