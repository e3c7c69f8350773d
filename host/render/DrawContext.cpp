#include <cairo.h>

#include <algorithm>
#include <cmath>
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

void ClipToPainted(cairo_t* cr, const PixelBox& painted) {
    cairo_surface_t* target = cairo_get_target(cr);
    const double width = cairo_image_surface_get_width(target);
    const double height = cairo_image_surface_get_height(target);
    double left = width, top = height, right = 0.0, bottom = 0.0;
    if (painted.width > 0 && painted.height > 0) {
        for (const double cornerX : {painted.x - 1.0, painted.x + painted.width + 1.0}) {
            for (const double cornerY : {painted.y - 1.0, painted.y + painted.height + 1.0}) {
                double x = cornerX;
                double y = cornerY;
                cairo_user_to_device(cr, &x, &y);
                if (!std::isfinite(x) || !std::isfinite(y)) {
                    return;  // drawn unclipped, as cairo takes it
                }
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Whole target pixels, within the target, or none.
    left = std::max(std::floor(left), 0.0);
    top = std::max(std::floor(top), 0.0);
    right = std::min(std::ceil(right), width);
    bottom = std::min(std::ceil(bottom), height);
    cairo_matrix_t transform;
    cairo_get_matrix(cr, &transform);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0));
    cairo_clip(cr);
    cairo_set_matrix(cr, &transform);
}

// What shows through the window is drawn on the kept scratch surface, as it
// was on a group of the face's size, without making one each time; only
// within the window's rectangle, which alone is cleared first: the mask is
// nought everywhere else, so what an earlier element left there never
// shows. The mask is laid only where the scratch was drawn on.
void ThroughWindow(cairo_t* cr, const ElementState& element, const WindowSurfaces& window,
                   const std::function<void(cairo_t*)>& paint) {
    const double x = element.position.x;
    const double y = element.position.y;
    cairo_t* behind = cairo_create(window.scratch);
    cairo_rectangle(behind, x, y, cairo_image_surface_get_width(window.area),
                    cairo_image_surface_get_height(window.area));
    cairo_clip(behind);
    ClearSurface(behind);
    paint(behind);
    // Where the scratch was cleared and drawn on: elsewhere it shows nothing.
    cairo_identity_matrix(behind);
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cairo_clip_extents(behind, &left, &top, &right, &bottom);
    cairo_destroy(behind);
    cairo_surface_flush(window.scratch);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, window.scratch, 0, 0);
    cairo_mask_surface(cr, window.area, x, y);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    PaintSurface(cr, window.overlay, CAIRO_FILTER_NEAREST);
    cairo_restore(cr);
}
