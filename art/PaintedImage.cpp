#include "art/PaintedImage.h"

#include <cstddef>
#include <cstring>

RgbImage PaintImage(const BitmapPainter& painter) {
    const PixelSize size = painter.bitmap.size;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    painter.paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    RgbImage image;
    image.width = size.width;
    image.height = size.height;
    image.pixels.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, sizeof pixel);
            image.pixels.push_back(pixel & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}
