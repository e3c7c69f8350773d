#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "host/render/BitmapSurfaces.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct WindowSurfaces {
    cairo_surface_t* area;     // where the window shows what lies behind it
    cairo_surface_t* overlay;  // the window's own pixels, painted over that
    cairo_surface_t* scratch;  // the face's size, drawn on anew each time
};

// What every element drawer gets: the face's Cairo context, the module's
// bitmaps, and a list to say what it could not draw.
struct DrawContext {
    cairo_t* cr;
    BitmapSurfaces& bitmaps;
    std::vector<std::string>& problems;

    void Problem(const ElementState& element, const std::string& what);
    // The bitmap with black left unpainted, or null with a problem said.
    cairo_surface_t* Picture(const ElementState& element, int32_t resourceId);
    // The window bitmap's surfaces, or false with a problem said.
    bool Window(const ElementState& element, int32_t resourceId, WindowSurfaces& window);
};

// One drawer per element kind. Each leaves the context's state as it found it.
void DrawStaticImage(DrawContext& context, const ElementState& element);
void DrawNeedle(DrawContext& context, const ElementState& element);
void DrawText(DrawContext& context, const ElementState& element);
void DrawSlider(DrawContext& context, const ElementState& element);
void DrawIcon(DrawContext& context, const ElementState& element);
void DrawMovingImage(DrawContext& context, const ElementState& element);
void DrawSprite(DrawContext& context, const ElementState& element);

// Makes the context's whole surface transparent, as a new one is.
void ClearSurface(cairo_t* cr);

// Paints the surface at the current transform's origin, sampled with filter.
void PaintSurface(cairo_t* cr, cairo_surface_t* surface, int filter);

// Clips to the target's pixels that the painted part of a picture (in its
// own pixels) can reach at the current transform, a pixel round it for the
// bilinear filter: a turned picture is mostly unpainted, and sampling all
// of it is most of a face's drawing.
void ClipToPainted(cairo_t* cr, const PixelBox& painted);

// Draws what paint draws (into the context it is given, in face
// coordinates) only where the window bitmap at the element's position marks
// its area, then the window's own pixels over it.
void ThroughWindow(cairo_t* cr, const ElementState& element, const WindowSurfaces& window,
                   const std::function<void(cairo_t*)>& paint);
