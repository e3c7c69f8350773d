#include "art/BitmapPainter.h"
#include "dravelo/FaceLayout.h"
#include "dravelo/art/DraveloArt.h"

using namespace DraveloLayout;

const BitmapPainter gaugePainters[] = {
    {.bitmap = dialBitmap, .paint = PaintDial},
    {.bitmap = arrowBitmap, .paint = PaintArrow},
    {.bitmap = arrowWindowBitmap, .paint = PaintArrowWindow},
    {.bitmap = {}, .paint = nullptr},
};
