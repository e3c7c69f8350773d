#include "host/render/BitmapSurfaces.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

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

// The box of an ARGB32 surface's pixels that are not transparent.
PixelBox OpaqueBox(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if (row[x] >> 24 != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
        }
    }
    return x1 > x0 ? PixelBox{x0, y0, x1 - x0, y1 - y0} : PixelBox{0, 0, 0, 0};
}

}  // namespace

bool BitmapSurfaces::Current(const Made& entry, const LoadedBitmap* bitmap) {
    return bitmap != nullptr && entry.bitmap == bitmap && entry.pixels == bitmap->pixels &&
           cairo_image_surface_get_width(entry.surface) == bitmap->width &&
           cairo_image_surface_get_height(entry.surface) == bitmap->height;
}

cairo_surface_t* PaintedSurface(const uint32_t* pixels, int width, int height, bool (*painted)(uint32_t rgb)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || data == nullptr) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint32_t* from = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = from[x] & RgbMask;
            row[x] = painted(rgb) ? Opaque | rgb : 0;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

BitmapSurfaces::~BitmapSurfaces() {
    Clear();
}

void BitmapSurfaces::Clear() {
    for (auto& [key, entry] : made) {
        cairo_surface_destroy(entry.surface);
    }
    made.clear();
    if (faceScratch != nullptr) {
        cairo_surface_destroy(std::exchange(faceScratch, nullptr));
    }
}

bool BitmapSurfaces::Refresh() {
    if (host.ModuleLoads() != moduleLoads) {
        const bool any = !made.empty();
        Clear();
        moduleLoads = host.ModuleLoads();
        return any;
    }
    const size_t before = made.size();
    std::erase_if(made, [this](const auto& entry) {
        const Made& kept = entry.second;
        if (Current(kept, host.Bitmap(entry.first.first))) {
            return false;
        }
        cairo_surface_destroy(kept.surface);
        return true;
    });
    return made.size() != before;
}

cairo_surface_t* BitmapSurfaces::Picture(int32_t resourceId) {
    return Surface(resourceId, Use::Picture);
}

cairo_surface_t* BitmapSurfaces::WindowArea(int32_t resourceId) {
    return Surface(resourceId, Use::WindowArea);
}

cairo_surface_t* BitmapSurfaces::WindowOverlay(int32_t resourceId) {
    return Surface(resourceId, Use::WindowOverlay);
}

cairo_surface_t* BitmapSurfaces::FaceScratch() {
    const PixelSize face = host.FaceSize();
    if (face.width <= 0 || face.height <= 0) {
        return nullptr;
    }
    if (faceScratch != nullptr && (cairo_image_surface_get_width(faceScratch) != face.width ||
                                   cairo_image_surface_get_height(faceScratch) != face.height)) {
        cairo_surface_destroy(std::exchange(faceScratch, nullptr));
    }
    if (faceScratch == nullptr) {
        faceScratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, face.width, face.height);
    }
    return faceScratch;
}

PixelSize BitmapSurfaces::Size(int32_t resourceId) const {
    const LoadedBitmap* bitmap = host.Bitmap(resourceId);
    return bitmap != nullptr ? PixelSize{bitmap->width, bitmap->height} : PixelSize{0, 0};
}

cairo_surface_t* BitmapSurfaces::Surface(int32_t resourceId, Use use) {
    const LoadedBitmap* bitmap = host.Bitmap(resourceId);
    if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->width <= 0 || bitmap->height <= 0) {
        return nullptr;
    }
    const auto key = std::make_pair(resourceId, use);
    const auto found = made.find(key);
    if (found != made.end()) {
        const Made& entry = found->second;
        if (Current(entry, bitmap)) {
            return entry.surface;
        }
        cairo_surface_destroy(entry.surface);
        made.erase(found);
    }
    cairo_surface_t* surface = nullptr;
    switch (use) {
        case Use::Picture:
            surface = PaintedSurface(bitmap->pixels, bitmap->width, bitmap->height,
                                     [](uint32_t rgb) { return rgb != PureBlack; });
            break;
        case Use::WindowArea:
            surface = AlphaOfWindowMarker(*bitmap);
            break;
        case Use::WindowOverlay:
            surface = PaintedSurface(bitmap->pixels, bitmap->width, bitmap->height,
                                     [](uint32_t rgb) { return rgb != PureBlack && rgb != WindowMarker; });
            break;

    }
    if (surface == nullptr) {
        return nullptr;
    }
    made.emplace(key, Made{bitmap, bitmap->pixels, surface, std::nullopt});
    return surface;
}

PixelBox BitmapSurfaces::PaintedPart(int32_t resourceId) {
    if (Picture(resourceId) == nullptr) {
        return {0, 0, 0, 0};
    }
    Made& entry = made.at({resourceId, Use::Picture});
    if (!entry.painted) {
        entry.painted = OpaqueBox(entry.surface);
    }
    return *entry.painted;
}
