#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "host/PanelHost.h"

typedef struct _cairo_surface cairo_surface_t;

// Cairo surfaces made from a loaded module's bitmaps on first use, by the
// host's conventions: pure black is never painted; in a window bitmap the
// near-black (1,1,1) marks where its strip or sprite shows, and its other
// non-black pixels are painted over that.
class BitmapSurfaces {
public:
    explicit BitmapSurfaces(const PanelHost& host) : host(host) {}
    ~BitmapSurfaces();
    BitmapSurfaces(const BitmapSurfaces&) = delete;
    BitmapSurfaces& operator=(const BitmapSurfaces&) = delete;

    // Null when the module has no bitmap of that number.
    cairo_surface_t* Picture(int32_t resourceId);
    cairo_surface_t* WindowArea(int32_t resourceId);     // alpha only: opaque on (1,1,1)
    cairo_surface_t* WindowOverlay(int32_t resourceId);  // neither black nor (1,1,1)

    PixelSize Size(int32_t resourceId) const;

private:
    enum class Use { Picture, WindowArea, WindowOverlay };
    cairo_surface_t* Made(int32_t resourceId, Use use);

    const PanelHost& host;
    std::map<std::pair<int32_t, Use>, cairo_surface_t*> made;
};
