#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "host/PanelHost.h"

typedef struct _cairo_surface cairo_surface_t;

// A bitmap's 0xRRGGBB words as an ARGB32 surface: the pixels painted() picks
// opaque (premultiplied and straight colours then agree), the rest transparent;
// null when no surface of that size can be made.
cairo_surface_t* PaintedSurface(const uint32_t* pixels, int width, int height, bool (*painted)(uint32_t rgb));

// Cairo surfaces made from a loaded module's bitmaps on first use, by the
// host's conventions: pure black is never painted; in a window bitmap the
// near-black (1,1,1) marks where its strip or sprite shows, and its other
// non-black pixels are painted over that. Kept from render to render: one is
// made again only when its bitmap changed, and all go when another module
// was loaded.
class BitmapSurfaces {
public:
    explicit BitmapSurfaces(const PanelHost& host) : host(host) {}
    ~BitmapSurfaces();
    BitmapSurfaces(const BitmapSurfaces&) = delete;
    BitmapSurfaces& operator=(const BitmapSurfaces&) = delete;

    // Lets go of every surface if the host loaded a module since the last
    // call, and of each whose bitmap changed; true when any went.
    bool Refresh();

    // Null when the module has no bitmap of that number, or no surface of its size can be made.
    cairo_surface_t* Picture(int32_t resourceId);
    cairo_surface_t* WindowArea(int32_t resourceId);     // alpha only: opaque on (1,1,1)
    cairo_surface_t* WindowOverlay(int32_t resourceId);  // neither black nor (1,1,1)
    // Of the face's size: where what shows through a window is
    // drawn before it is masked. A smaller one would sample a turned sprite
    // from other starting points, and round some pixels otherwise.
    cairo_surface_t* FaceScratch();

    PixelSize Size(int32_t resourceId) const;
    // The box of the picture's painted pixels, empty when none is painted.
    PixelBox PaintedPart(int32_t resourceId);

private:
    enum class Use { Picture, WindowArea, WindowOverlay };
    struct Made {
        const LoadedBitmap* bitmap;  // what it was made from, with these pixels
        const void* pixels;
        cairo_surface_t* surface;
        std::optional<PixelBox> painted;  // found when first asked
    };
    // Made from the bitmap as it is now.
    static bool Current(const Made& entry, const LoadedBitmap* bitmap);
    cairo_surface_t* Surface(int32_t resourceId, Use use);
    void Clear();

    const PanelHost& host;
    uint64_t moduleLoads = 0;
    std::map<std::pair<int32_t, Use>, Made> made;
    cairo_surface_t* faceScratch = nullptr;
};
