#pragma once

#include <cairo.h>

#include "frame/ElementRecords.h"

// One bitmap resource of a gauge. The painter draws onto an ARGB32 surface of
// the bitmap's size that starts as opaque pure black (0,0,0), which the host
// leaves unpainted; the writer then turns the surface into an 8-bit
// palettised BMP.
struct BitmapPainter {
    FaceBitmap bitmap;
    void (*paint)(cairo_t* cr);
};

// The gauge's painters, in <gauge>/art/, ended by an entry whose paint is
// null: each gauge's painting tool and painter tests link one gauge's table.
extern const BitmapPainter gaugePainters[];
