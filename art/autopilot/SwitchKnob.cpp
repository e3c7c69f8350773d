#include <cmath>

#include "art/autopilot/AutopilotArt.h"
#include "art/autopilot/PaintKit.h"

// The ON/OFF rotary switch: a fluted base with a bat-handle pointer, in its
// two positions. Its shadow and the ON/OFF marks belong to the face.
namespace autopilotart {

namespace {

constexpr double knobX = 25.0;
constexpr double knobY = 24.5;
constexpr double baseRadius = 18.5;

// `degrees` clockwise from straight up.
void PaintSwitch(cairo_t* cr, double degrees) {
    FlutedKnob(cr, knobX, knobY, baseRadius, 28);

    cairo_save(cr);
    cairo_translate(cr, knobX, knobY);
    cairo_rotate(cr, Radians(degrees));
    // Along the handle y runs from the tail (+) to the tip (-).
    auto handle = [cr]() {
        cairo_move_to(cr, -3.2, -21.5);
        cairo_curve_to(cr, -3.2, -23.3, 3.2, -23.3, 3.2, -21.5);
        cairo_line_to(cr, 6.0, 12.0);
        cairo_curve_to(cr, 6.0, 17.5, -6.0, 17.5, -6.0, 12.0);
        cairo_close_path(cr);
    };
    handle();
    cairo_pattern_t* body = cairo_pattern_create_linear(-6, 0, 6, 0);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 96 / 255.0, 96 / 255.0, 99 / 255.0);
    cairo_pattern_add_color_stop_rgb(body, 0.3, 58 / 255.0, 58 / 255.0, 61 / 255.0);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 20 / 255.0, 20 / 255.0, 22 / 255.0);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    SetColour(cr, {10, 10, 11});
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The white pointer line inlaid in the handle's tip half.
    cairo_move_to(cr, 0, -19.5);
    cairo_line_to(cr, 0, -6.0);
    SetColour(cr, {240, 238, 228});
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void PaintSwitchOff(cairo_t* cr) { PaintSwitch(cr, 45.0); }

void PaintSwitchOn(cairo_t* cr) { PaintSwitch(cr, -45.0); }

}  // namespace autopilotart
