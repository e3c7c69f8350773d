#include "art/autopilot/AutopilotArt.h"
#include "art/autopilot/PaintKit.h"

// The small moving bars. Each is drawn pixel-exact, since the host paints
// every non-black pixel and a blended edge would show as a dark fringe.
namespace autopilotart {

namespace {

constexpr Rgb white{252, 251, 244};
constexpr Rgb whiteLit{232, 231, 224};
constexpr Rgb whiteShade{178, 177, 172};
constexpr Rgb settingAmber{250, 196, 96};
constexpr Rgb settingAmberShade{196, 142, 58};

void Pixel(cairo_t* cr, int x, int y, Rgb colour) { FillRect(cr, x, y, 1, 1, colour); }

// A bar lit from above or from the left: light edge, bright middle, shaded edge.
void ShadedColumn(cairo_t* cr, int x, int top, int bottom, Rgb colour) {
    FillRect(cr, x, top, 1, bottom - top + 1, colour);
}

}  // namespace

void PaintVacuumNeedle(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Pixel(cr, 5, 2, whiteLit);
    ShadedColumn(cr, 4, 4, 23, whiteLit);
    ShadedColumn(cr, 5, 3, 23, white);
    ShadedColumn(cr, 6, 4, 23, whiteShade);
}

void PaintPitchIndex(cairo_t* cr) {
    FillRect(cr, 0, 0, 19, 1, whiteLit);
    FillRect(cr, 0, 1, 19, 1, white);
    FillRect(cr, 0, 2, 19, 1, whiteShade);
}

void PaintBankSettingIndex(cairo_t* cr) {
    ShadedColumn(cr, 6, 0, 9, settingAmber);
    ShadedColumn(cr, 7, 0, 9, settingAmber);
    ShadedColumn(cr, 8, 0, 9, settingAmberShade);
}

void PaintPitchSettingIndex(cairo_t* cr) {
    FillRect(cr, 0, 4, 3, 7, {128, 128, 130});
    FillRect(cr, 0, 4, 3, 1, {158, 158, 160});
    FillRect(cr, 3, 6, 7, 2, settingAmber);
    FillRect(cr, 3, 8, 7, 1, settingAmberShade);
}

void PaintLubberLine(cairo_t* cr) {
    ShadedColumn(cr, 0, 0, 72, whiteLit);
    ShadedColumn(cr, 1, 0, 72, white);
    ShadedColumn(cr, 2, 0, 72, white);
    ShadedColumn(cr, 3, 0, 72, whiteShade);
}

void PaintHorizonBar(cairo_t* cr) {
    FillRect(cr, 40, 126, 160, 1, whiteLit);
    FillRect(cr, 40, 127, 160, 2, white);
    FillRect(cr, 40, 129, 160, 1, whiteShade);
}

}  // namespace autopilotart
