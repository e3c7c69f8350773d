#include <initializer_list>

#include "autopilot/art/AutopilotArt.h"
#include "autopilot/art/FaceParts.h"

// Left unit: the directional gyro's card window with its bezel, the RUD knob
// above and the caging knob below.
namespace autopilotart {

namespace {

// Bezel around both card windows, the opening a little larger than the windows.
constexpr double bezelLeft = 62.0;
constexpr double bezelTop = 121.0;
constexpr double bezelRight = 258.0;
constexpr double bezelBottom = 232.0;

constexpr double cageX = 159.5;
constexpr double cageY = 381.0;

void PaintCardBezel(cairo_t* cr) {
    // Drop edge and body.
    RoundedRect(cr, bezelLeft - 1, bezelTop - 1, bezelRight - bezelLeft + 2, bezelBottom - bezelTop + 2, 11);
    SetColour(cr, {92, 93, 96});
    cairo_fill(cr);
    RoundedRect(cr, bezelLeft, bezelTop, bezelRight - bezelLeft, bezelBottom - bezelTop, 10);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, bezelTop, 0, bezelBottom);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 40 / 255.0, 40 / 255.0, 42 / 255.0);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 16 / 255.0, 16 / 255.0, 17 / 255.0);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // The opening: a dark recess a couple of pixels wider than the cards.
    const double left = cardLeft - 3, top = upperCardTop - 3;
    const double right = cardLeft + cardWidth + 3, bottom = lowerCardTop + cardHeight + 3;
    RoundedRect(cr, left - 1, top - 1, right - left + 2, bottom - top + 2, 4);
    SetColour(cr, {8, 8, 9});
    cairo_fill(cr);
    RoundedRect(cr, left, top, right - left, bottom - top, 3);
    SetColour(cr, {14, 14, 15});
    cairo_fill(cr);
    // Lower lip catching the light.
    FillRect(cr, left + 3, bottom, right - left - 6, 1, {70, 70, 73});
    // The joint between the two cards.
    FillRect(cr, cardLeft, upperCardTop + cardHeight, cardWidth, 1, {96, 96, 98});

    // Lubber marks on the bezel above and below the line.
    for (double sign : {-1.0, 1.0}) {
        const double tip = sign < 0 ? top - 2 : bottom + 2;
        const double base = tip + sign * 7;
        cairo_move_to(cr, lubberX, tip);
        cairo_line_to(cr, lubberX + 5, base);
        cairo_line_to(cr, lubberX - 5, base);
        cairo_close_path(cr);
        SetColour(cr, indexOrange);
        cairo_fill(cr);
    }
}

void PaintCardLabels(cairo_t* cr) {
    const double x = 36.0;
    CentredText(cr, "A/P", x, upperCardTop + 13, 7.5, Font::CondensedBold, amberLettering);
    CentredText(cr, "HDG", x, upperCardTop + 24, 7.5, Font::CondensedBold, amberLettering);
    CentredText(cr, "GYRO", x, lowerCardTop + 13, 7.5, Font::CondensedBold, lettering);
    CentredText(cr, "HDG", x, lowerCardTop + 24, 7.5, Font::CondensedBold, lettering);
    for (double y : {upperCardTop + 18.5, lowerCardTop + 18.5}) {
        cairo_move_to(cr, 52, y - 3.5);
        cairo_line_to(cr, 57, y);
        cairo_line_to(cr, 52, y + 3.5);
        cairo_close_path(cr);
        SetColour(cr, labelGrey);
        cairo_fill(cr);
    }
}

void PaintCagingKnob(cairo_t* cr) {
    constexpr double radius = 16.0;
    CentredText(cr, "PUSH TO CAGE", cageX, cageY - radius - 14, 7, Font::CondensedBold, lettering);
    KnobShadow(cr, cageX, cageY, radius);
    FlutedKnob(cr, cageX, cageY, radius, 20);
    // Set arrows either side: turning the knob sets the gyro's heading.
    SetColour(cr, labelGrey);
    for (double side : {-1.0, 1.0}) {
        const double x = cageX + side * (radius + 7);
        cairo_move_to(cr, x + side * 4, cageY);
        cairo_line_to(cr, x - side * 2, cageY - 4);
        cairo_line_to(cr, x - side * 2, cageY + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The operating placard under the gyro.
void PaintPlacard(cairo_t* cr) {
    const double left = 82, top = 262, width = 156, height = 46;
    RoundedRect(cr, left, top, width, height, 2.5);
    SetColour(cr, {20, 20, 21});
    cairo_fill(cr);
    RoundedRect(cr, left + 2.5, top + 2.5, width - 5, height - 5, 1.5);
    SetColour(cr, lettering);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    const double x = left + width / 2;
    CentredText(cr, "CAUTION", x, top + 11.5, 7.5, Font::Bold, amberLettering);
    CentredText(cr, "DISENGAGE AUTOPILOT FOR", x, top + 23.5, 6.5, Font::CondensedBold, lettering);
    CentredText(cr, "TAKEOFF AND LANDING", x, top + 33.5, 6.5, Font::CondensedBold, lettering);
}

}  // namespace

void PaintDirectionalGyroUnit(cairo_t* cr) {
    CentredText(cr, "DIRECTIONAL  GYRO", (bezelLeft + bezelRight) / 2, 109.5, 8.5, Font::CondensedBold, lettering);
    PaintCardBezel(cr);
    PaintCardLabels(cr);
    PaintSettingKnob(cr, 279.5, 45.5, "RUD", "HEADING");
    PaintCagingKnob(cr);
    PaintPlacard(cr);
}

}  // namespace autopilotart
