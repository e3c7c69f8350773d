#pragma once

#include "art/BitmapPainter.h"
#include "art/Image.h"

// Runs a painter on a surface of its bitmap's size that starts opaque pure black
// and returns its pixels. Alpha is ignored: painters paint opaque colours.
RgbImage PaintImage(const BitmapPainter& painter);
