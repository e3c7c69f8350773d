#include "art/BitmapPainter.h"
#include "art/dravelo/DraveloArt.h"

const BitmapPainter draveloPainters[] = {
    {.gauge = "dravelo", .resourceId = 0x1000, .width = 302, .height = 316, .paint = PaintDial},
    {.gauge = "dravelo", .resourceId = 0x2000, .width = 256, .height = 256, .paint = PaintArrow},
    {.gauge = "dravelo", .resourceId = 0x2003, .width = 302, .height = 316, .paint = PaintArrowWindow},
    {.gauge = nullptr, .resourceId = 0, .width = 0, .height = 0, .paint = nullptr},
};
