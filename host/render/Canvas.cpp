#include "host/render/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

Canvas::Canvas(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0))) {}

Canvas::Canvas(cairo_surface_t* adopted) : surface(adopted) {}

Canvas::~Canvas() {
    if (surface != nullptr) {
        cairo_surface_destroy(surface);
    }
}

Canvas::Canvas(Canvas&& other) noexcept : surface(std::exchange(other.surface, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    std::swap(surface, other.surface);
    return *this;
}

int Canvas::Width() const {
    return surface != nullptr ? cairo_image_surface_get_width(surface) : 0;
}

int Canvas::Height() const {
    return surface != nullptr ? cairo_image_surface_get_height(surface) : 0;
}

uint32_t Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0;
    }
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t premultiplied = reinterpret_cast<const uint32_t*>(row)[x];
    const uint32_t alpha = premultiplied >> 24;
    if (alpha == 0 || alpha == 255) {
        return premultiplied;
    }
    auto straight = [&](int shift) {
        const uint32_t channel = (premultiplied >> shift) & 0xFF;
        return std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
    };
    return alpha << 24 | straight(16) | straight(8) | straight(0);
}

Canvas Canvas::Magnified(int scale) const {
    scale = std::max(scale, 1);
    Canvas big(Width() * scale, Height() * scale);
    cairo_t* cr = cairo_create(big.surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return big;
}

Canvas Canvas::Cropped(int x, int y, int width, int height) const {
    Canvas part(width, height);
    cairo_t* cr = cairo_create(part.surface);
    cairo_set_source_surface(cr, surface, -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return part;
}

Canvas Canvas::LaidOn(uint32_t rgb) const {
    Canvas laid(Width(), Height());
    cairo_t* cr = cairo_create(laid.surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return laid;
}

Canvas Canvas::ReadPng(const std::string& path, std::string* error) {
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
        if (error != nullptr) {
            *error = "cannot read " + path + ": " + cairo_status_to_string(cairo_surface_status(read));
        }
        cairo_surface_destroy(read);
        return Canvas(0, 0);
    }
    if (cairo_image_surface_get_format(read) == CAIRO_FORMAT_ARGB32) {
        return Canvas(read);
    }
    // An opaque PNG reads as RGB24; bring it to the renderer's format.
    Canvas canvas(cairo_image_surface_get_width(read), cairo_image_surface_get_height(read));
    cairo_t* cr = cairo_create(canvas.surface);
    cairo_set_source_surface(cr, read, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(read);
    return canvas;
}
