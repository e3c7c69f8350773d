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

bool DrawContext::Window(const ElementState& element, int32_t resourceId, cairo_surface_t*& area,
                         cairo_surface_t*& overlay) {
    area = bitmaps.WindowArea(resourceId);
    overlay = bitmaps.WindowOverlay(resourceId);
    if (area == nullptr || overlay == nullptr) {
        Problem(element, "the module has no window bitmap " + ResourceName(resourceId));
        return false;
    }
    return true;
}

void PaintSurface(cairo_t* cr, cairo_surface_t* surface, int filter) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), static_cast<cairo_filter_t>(filter));
    cairo_paint(cr);
}

void ThroughWindow(cairo_t* cr, const ElementState& element, cairo_surface_t* area,
                   cairo_surface_t* overlay, const std::function<void()>& paint) {
    const double x = element.position.x;
    const double y = element.position.y;
    cairo_push_group(cr);
    paint();
    cairo_pop_group_to_source(cr);
    cairo_mask_surface(cr, area, x, y);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    PaintSurface(cr, overlay, CAIRO_FILTER_NEAREST);
    cairo_restore(cr);
}
