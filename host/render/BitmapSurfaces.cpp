#include "host/render/BitmapSurfaces.h"

#include <cairo.h>

#include "host/Bitmaps.h"

namespace {

constexpr uint32_t RgbMask = 0x00FFFFFF;
constexpr uint32_t PureBlack = 0x000000;
constexpr uint32_t WindowMarker = 0x010101;
constexpr uint32_t Opaque = 0xFF000000;

cairo_surface_t* AlphaOfWindowMarker(const LoadedBitmap& bitmap) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bitmap.width, bitmap.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const uint32_t rgb = bitmap.pixels[y * bitmap.width + x] & RgbMask;
            data[y * stride + x] = rgb == WindowMarker ? 0xFF : 0x00;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Painted pixels are opaque, so premultiplied and straight colours agree.
template <typename Painted>
cairo_surface_t* PaintedPixels(const LoadedBitmap& bitmap, Painted painted) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const uint32_t rgb = bitmap.pixels[y * bitmap.width + x] & RgbMask;
            row[x] = painted(rgb) ? Opaque | rgb : 0;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

BitmapSurfaces::~BitmapSurfaces() {
    for (auto& [key, surface] : made) {
        cairo_surface_destroy(surface);
    }
}

cairo_surface_t* BitmapSurfaces::Picture(int32_t resourceId) {
    return Made(resourceId, Use::Picture);
}

cairo_surface_t* BitmapSurfaces::WindowArea(int32_t resourceId) {
    return Made(resourceId, Use::WindowArea);
}

cairo_surface_t* BitmapSurfaces::WindowOverlay(int32_t resourceId) {
    return Made(resourceId, Use::WindowOverlay);
}

PixelSize BitmapSurfaces::Size(int32_t resourceId) const {
    const LoadedBitmap* bitmap = host.Bitmap(resourceId);
    return bitmap != nullptr ? PixelSize{bitmap->width, bitmap->height} : PixelSize{0, 0};
}

cairo_surface_t* BitmapSurfaces::Made(int32_t resourceId, Use use) {
    const auto key = std::make_pair(resourceId, use);
    if (auto found = made.find(key); found != made.end()) {
        return found->second;
    }
    const LoadedBitmap* bitmap = host.Bitmap(resourceId);
    if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->width <= 0 || bitmap->height <= 0) {
        return nullptr;
    }
    cairo_surface_t* surface = nullptr;
    switch (use) {
        case Use::Picture:
            surface = PaintedPixels(*bitmap, [](uint32_t rgb) { return rgb != PureBlack; });
            break;
        case Use::WindowArea:
            surface = AlphaOfWindowMarker(*bitmap);
            break;
        case Use::WindowOverlay:
            surface = PaintedPixels(*bitmap, [](uint32_t rgb) { return rgb != PureBlack && rgb != WindowMarker; });
            break;
    }
    made.emplace(key, surface);
    return surface;
}
