#include <cairo.h>

#include <cstdio>

#include "host/render/ElementDrawers.h"

namespace {

std::string ResourceName(int32_t resourceId) {
    char name[16];
    std::snprintf(name, sizeof name, "0x%X", static_cast<unsigned>(resourceId));
    return name;
}

}  // namespace

void DrawContext::Problem(const ElementState& element, const std::string& what) {
    problems.push_back("element " + std::to_string(element.index) + " (kind " + std::to_string(element.kind) +
                       "): " + what);
}

cairo_surface_t* DrawContext::Picture(const ElementState& element, int32_t resourceId) {
    cairo_surface_t* picture = bitmaps.Picture(resourceId);
    if (picture == nullptr) {
        Problem(element, "the module has no bitmap " + ResourceName(resourceId));
    }
    return picture;
}

bool DrawContext::Window(const ElementState& element, int32_t resourceId, WindowSurfaces& window) {
    window.area = bitmaps.WindowArea(resourceId);
    window.overlay = bitmaps.WindowOverlay(resourceId);
    window.scratch = bitmaps.FaceScratch();
    if (window.area == nullptr || window.overlay == nullptr || window.scratch == nullptr) {
        Problem(element, "the module has no window bitmap " + ResourceName(resourceId));
        return false;
    }
    return true;
}

void ClearSurface(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void PaintSurface(cairo_t* cr, cairo_surface_t* surface, int filter) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), static_cast<cairo_filter_t>(filter));
    cairo_paint(cr);
}

// What shows through the window is drawn on the kept scratch surface, as it
// was on a group of the face's size, without making one each time. Only the
// window's rectangle of it is cleared first: the mask is nought everywhere
// else, so what an earlier element left there never shows.
void ThroughWindow(cairo_t* cr, const ElementState& element, const WindowSurfaces& window,
                   const std::function<void(cairo_t*)>& paint) {
    const double x = element.position.x;
    const double y = element.position.y;
    cairo_t* behind = cairo_create(window.scratch);
    cairo_rectangle(behind, x, y, cairo_image_surface_get_width(window.area),
                    cairo_image_surface_get_height(window.area));
    cairo_set_operator(behind, CAIRO_OPERATOR_CLEAR);
    cairo_fill(behind);
    cairo_set_operator(behind, CAIRO_OPERATOR_OVER);
    paint(behind);
    cairo_destroy(behind);
    cairo_surface_flush(window.scratch);
    cairo_save(cr);
    cairo_set_source_surface(cr, window.scratch, 0, 0);
    cairo_mask_surface(cr, window.area, x, y);
    cairo_translate(cr, x, y);
    PaintSurface(cr, window.overlay, CAIRO_FILTER_NEAREST);
    cairo_restore(cr);
}
