#pragma once

#include <cairo.h>

// One bitmap resource of a gauge. The painter draws onto an ARGB32 surface of
// width x height that starts as opaque pure black (0,0,0), which the host
// leaves unpainted; the writer then turns the surface into an 8-bit
// palettised BMP.
struct BitmapPainter {
    const char* gauge;   // gauge name, also the output folder
    int resourceId;      // bitmap resource number, e.g. 0x1000
    int width;
    int height;
    void (*paint)(cairo_t* cr);
};

// Each gauge's painters, ended by an entry whose paint is null.
extern const BitmapPainter draveloPainters[];
extern const BitmapPainter autopilotPainters[];
