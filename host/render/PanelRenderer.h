#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "host/render/BitmapSurfaces.h"
#include "host/render/Canvas.h"
#include "host/render/ElementInputs.h"
#include "host/render/PngWriter.h"

struct RenderOptions {
    // Draws only the elements this accepts (all when empty); tests use it to
    // see what one element draws.
    std::function<bool(const ElementState&)> include;
};

// Draws the loaded gauge's element tree onto a canvas of the face's size as
// the host shows it after the last update: the elements in drawing order,
// each by its kind from the module's bitmaps. Before an update every value
// counts as 0 and every string as empty.
//
// Kept for the life of a panel, it keeps what a render needs from one to the
// next: the bitmaps as Cairo surfaces (made again when the module or a
// bitmap changes), the canvas (made again when the face's size changes) and
// the PNG encoder with its buffers, so that a render after the first
// allocates no large block. Let it go before the host goes.
//
// It also keeps each element's inputs from the last render, and the face
// as it stood after the elements that have not changed since a render
// some while back. The next render starts from that picture at the first
// element whose inputs changed (drawing is the same given the same pixels
// and inputs), and draws nothing when none changed.
class PanelRenderer {
public:
    explicit PanelRenderer(const PanelHost& host, PngCompression compression = PngCompression::Quick);
    PanelRenderer(const PanelRenderer&) = delete;
    PanelRenderer& operator=(const PanelRenderer&) = delete;

    // The face drawn anew; valid until the next Render. Problems() says what
    // could not be drawn.
    const Canvas& Render(const RenderOptions& options = {});
    const std::vector<std::string>& Problems() const { return problems; }
    // The last Render drew nothing: the face is the one before.
    bool Unchanged() const { return unchanged; }
    const Canvas& Face() const { return canvas; }  // the last render's; 0 x 0 before the first
    // Takes the last render's canvas away; the next Render makes a new one.
    Canvas TakeCanvas();

    // Renders and writes the face as a PNG file, each pixel magnified scale
    // times. What went wrong, one line each; empty when all went well.
    const std::vector<std::string>& RenderPng(const std::string& path, int scale = 1);

private:
    // The first element whose inputs differ from the last render's, taking them.
    size_t FirstChanged(const std::vector<ElementState>& elements);
    void Forget();
    void DrawElements(const std::vector<ElementState>& elements, size_t firstChanged,
                      const RenderOptions& options);

    const PanelHost& host;
    BitmapSurfaces bitmaps;
    Canvas canvas{0, 0};
    std::vector<std::string> problems;
    PngEncoder encoder;
    bool unchanged = false;
    bool drawn = false;                 // the canvas holds every element drawn with these inputs
    std::vector<std::string> drawnProblems;  // what that drawing could not draw
    std::vector<ElementInputs> inputs;  // the last render's, by element
    Canvas kept{0, 0};                  // the face after its first keptElements elements, none if 0
    size_t keptElements = 0;
};

struct RenderResult {
    Canvas canvas;
    std::vector<std::string> problems;  // what could not be drawn, one line each
};

// One render with a renderer of its own: for a picture now and then; keep a
// PanelRenderer for many.
RenderResult RenderPanel(const PanelHost& host, const RenderOptions& options = {});
