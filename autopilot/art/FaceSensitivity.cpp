#include <string>

#include "autopilot/art/AutopilotArt.h"
#include "autopilot/art/FaceParts.h"

// The three sensitivity readouts on the bottom rail: a label bracketing each
// slot, - and + over the step areas, the reset mark over the middle area and
// the index over the drum's reading point.
namespace autopilotart {

namespace {

constexpr double labelY = 405.5;
constexpr double markY = 415.0;

void PaintReadout(cairo_t* cr, const SensitivityReadout& readout) {
    const double left = readout.slotLeft;
    const double right = readout.slotRight + 1.0;
    const std::string label = std::string(readout.channel) + " SENSITIVITY";
    const double half = TextWidth(cr, label.c_str(), 7, Font::CondensedBold) / 2 + 4;
    const double middle = (left + right) / 2;
    CentredText(cr, label.c_str(), middle, labelY, 7, Font::CondensedBold, lettering);
    // Bracket reaching to both ends of the slot.
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, labelGrey);
    cairo_move_to(cr, left + 0.5, labelY + 4);
    cairo_line_to(cr, left + 0.5, labelY + 0.5);
    cairo_line_to(cr, middle - half, labelY + 0.5);
    cairo_move_to(cr, middle + half, labelY + 0.5);
    cairo_line_to(cr, right - 0.5, labelY + 0.5);
    cairo_line_to(cr, right - 0.5, labelY + 4);
    cairo_stroke(cr);

    CentredText(cr, "\xe2\x88\x92", readout.clickLeft + 22, markY, 11, Font::Bold, lettering);
    CentredText(cr, "+", readout.clickLeft + 123, markY, 11, Font::Bold, lettering);
    CentredText(cr, "NORM", readout.clickLeft + 73, markY - 1, 6, Font::Condensed, labelGrey);

    // The slot's recess, then the index above the reading point.
    FillRect(cr, left - 2, slotTop - 2, right - left + 4, slotBottom - slotTop + 2, {10, 10, 11});
    FillRect(cr, left - 2, slotTop - 2, right - left + 4, 1, {6, 6, 7});
    cairo_move_to(cr, readout.pivotX, slotTop - 0.5);
    cairo_line_to(cr, readout.pivotX + 3.5, slotTop - 5);
    cairo_line_to(cr, readout.pivotX - 3.5, slotTop - 5);
    cairo_close_path(cr);
    SetColour(cr, indexOrange);
    cairo_fill(cr);
}

}  // namespace

void PaintSensitivityRail(cairo_t* cr) {
    for (const SensitivityReadout& readout : sensitivityReadouts) PaintReadout(cr, readout);
}

}  // namespace autopilotart
