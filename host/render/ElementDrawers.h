#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "host/render/BitmapSurfaces.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// What every element drawer gets: the face's Cairo context, the module's
// bitmaps, and a list to say what it could not draw.
struct DrawContext {
    cairo_t* cr;
    BitmapSurfaces& bitmaps;
    std::vector<std::string>& problems;

    void Problem(const ElementState& element, const std::string& what);
    // The bitmap with black left unpainted, or null with a problem said.
    cairo_surface_t* Picture(const ElementState& element, int32_t resourceId);
    // The window bitmap's marked area and its overlay, or false with a problem said.
    bool Window(const ElementState& element, int32_t resourceId, cairo_surface_t*& area,
                cairo_surface_t*& overlay);
};

// One drawer per element kind. Each leaves the context's state as it found it.
void DrawStaticImage(DrawContext& context, const ElementState& element);
void DrawNeedle(DrawContext& context, const ElementState& element);
void DrawText(DrawContext& context, const ElementState& element);
void DrawSlider(DrawContext& context, const ElementState& element);
void DrawIcon(DrawContext& context, const ElementState& element);
void DrawMovingImage(DrawContext& context, const ElementState& element);
void DrawSprite(DrawContext& context, const ElementState& element);

// Paints the surface at the current transform's origin, sampled with filter.
void PaintSurface(cairo_t* cr, cairo_surface_t* surface, int filter);

// Draws what paint() draws only where the window bitmap at the element's
// position marks its area, then the window's own pixels over it.
void ThroughWindow(cairo_t* cr, const ElementState& element, cairo_surface_t* area,
                   cairo_surface_t* overlay, const std::function<void()>& paint);
