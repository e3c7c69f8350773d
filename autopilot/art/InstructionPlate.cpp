#include <initializer_list>

#include "autopilot/art/AutopilotArt.h"
#include "autopilot/art/FaceParts.h"

// Right unit, middle: the brushed-aluminium maker's plate, which opens the
// instructions when clicked.
namespace autopilotart {

namespace {

constexpr double left = 642.0;
constexpr double top = 210.0;
constexpr double width = 102.0;
constexpr double height = 107.0;

constexpr Rgb engraving{22, 22, 24};

void PaintBrushedMetal(cairo_t* cr) {
    RoundedRect(cr, left + 1, top + 2, width, height, 4);
    SetColour(cr, {18, 18, 19}, 0.8);
    cairo_fill(cr);
    RoundedRect(cr, left, top, width, height, 4);
    SetColour(cr, {176, 178, 181});
    cairo_fill(cr);
    // Horizontal brushing: each row a little lighter or darker.
    Noise noise{7u};
    const Pixels pixels = BeginPixels(cr);
    for (int y = static_cast<int>(top) + 1; y < top + height - 1; ++y) {
        const int row = noise.Next(9) - 4;
        for (int x = static_cast<int>(left) + 1; x < left + width - 1; ++x) {
            const int d = row + noise.Next(3) - 1;
            const Rgb c = GetPixel(pixels, x, y);
            PutPixel(pixels, x, y, {c.r + d, c.g + d, c.b + d});
        }
    }
    EndPixels(cr);
    // Bevel.
    cairo_set_line_width(cr, 1.0);
    RoundedRect(cr, left + 0.5, top + 0.5, width - 1, height - 1, 3.5);
    SetColour(cr, {110, 111, 114});
    cairo_stroke(cr);
    cairo_move_to(cr, left + 3, top + 1.5);
    cairo_line_to(cr, left + width - 3, top + 1.5);
    SetColour(cr, {226, 227, 229});
    cairo_stroke(cr);
}

}  // namespace

void PaintInstructionPlate(cairo_t* cr) {
    PaintBrushedMetal(cr);
    for (double x : {left + 7, left + width - 7}) {
        for (double y : {top + 7, top + height - 7}) Screw(cr, x, y, 3.0, x < left + 50 ? 30 : -15);
    }
    const double x = left + width / 2;
    CentredText(cr, "KESTOR", x, top + 20, 14, Font::Bold, engraving);
    CentredText(cr, "TRIAD  AUTOPILOT", x, top + 33, 7.5, Font::CondensedBold, engraving);
    CentredText(cr, "MODEL 2K2", x, top + 43, 6.5, Font::Condensed, engraving);
    FillRect(cr, left + 14, top + 51, width - 28, 1, {90, 91, 94});
    CentredText(cr, "CLICK FOR", x, top + 62, 7.5, Font::CondensedBold, {150, 36, 28});
    CentredText(cr, "INSTRUCTIONS", x, top + 72, 7.5, Font::CondensedBold, {150, 36, 28});
    CentredText(cr, "ENGAGE ONLY WITH", x, top + 85, 6, Font::Condensed, engraving);
    CentredText(cr, "AIRCRAFT TRIMMED", x, top + 93, 6, Font::Condensed, engraving);
}

}  // namespace autopilotart
