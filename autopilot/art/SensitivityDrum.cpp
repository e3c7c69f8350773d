#include <cmath>

#include "autopilot/art/AutopilotArt.h"
#include "autopilot/art/PaintKit.h"

// A sensitivity drum: a dial that turns about a point 102 pixels above its
// slot, so the slot sees a band of it from radius 101.5 (under the index) out
// to about 129 (at the slot's ends). Numbers 0 to 6 mark the gain in eighths:
// setting s (-24..24) turns the dial 1.4 s degrees clockwise, which brings the
// dial's mark at 1.4 s degrees right of straight down under the index, so
// 0 stands at setting -24, 3 at 0 and 6 at 24.
namespace autopilotart {

namespace {

constexpr double innerRadius = drumInnerRadius;
constexpr double outerRadius = drumOuterRadius;
constexpr double arcDegrees = drumArcDegrees;
// Under the index the slot sees radii 101.5 to 107.5; the marks stay within
// that band, so that towards the slot's ends, where it sees further out, they
// fade into the shaded dial like a drum turning away.
constexpr double markInner = 101.2;
constexpr double markOuter = 108.5;
constexpr double minorOuter = 104.0;
constexpr double digitRadius = 104.6;

constexpr Rgb digitWhite{244, 243, 234};
constexpr Rgb tickWhite{214, 214, 208};

// Unit vector from the pivot towards `degrees` right of straight down.
double DirX(double degrees) { return std::sin(Radians(degrees)); }
double DirY(double degrees) { return std::cos(Radians(degrees)); }

void RadialTick(cairo_t* cr, double degrees, double inner, double outer, double width) {
    cairo_move_to(cr, drumPivotInBitmapX + DirX(degrees) * inner, drumPivotInBitmapY + DirY(degrees) * inner);
    cairo_line_to(cr, drumPivotInBitmapX + DirX(degrees) * outer, drumPivotInBitmapY + DirY(degrees) * outer);
    cairo_set_line_width(cr, width);
    SetColour(cr, tickWhite);
    cairo_stroke(cr);
}

// A bilinear sample reaches the pixels about it: this far inside the bitmap's
// edges and the dial's, the drum is opaque.
constexpr double sampleReach = 1.5;
constexpr int mostSetting = 24;

bool DialOpaqueAt(double u, double v) {
    const PixelSize size = sensitivityDrumBitmap.size;
    if (u < sampleReach || v < sampleReach || u > size.width - sampleReach || v > size.height - sampleReach) {
        return false;
    }
    const double dx = u - drumPivotInBitmapX;
    const double dy = v - drumPivotInBitmapY;
    const double radius = std::hypot(dx, dy);
    const double degrees = std::atan2(std::fabs(dx), dy) * 180.0 / pi;
    return radius >= innerRadius + sampleReach && radius <= outerRadius - sampleReach &&
           degrees <= arcDegrees - sampleReach;
}

}  // namespace

// The host turns the bitmap about its pivot, which sits on the drum's
// position; the pixel's middle, turned back by each setting's angle, lands
// where the bitmap is sampled.
bool DrumCoversAtEverySetting(const SensitivityReadout& readout, int x, int y) {
    const double fx = x + 0.5 - readout.drumPosition.x;
    const double fy = y + 0.5 - readout.drumPosition.y;
    for (int setting = -mostSetting; setting <= mostSetting; ++setting) {
        const double turn = Radians(setting * DrumDegreesPerStep);
        const double u = std::cos(turn) * fx + std::sin(turn) * fy + drumPivot.x;
        const double v = -std::sin(turn) * fx + std::cos(turn) * fy + drumPivot.y;
        if (!DialOpaqueAt(u, v)) {
            return false;
        }
    }
    return true;
}

void PaintSensitivityDrum(cairo_t* cr) {
    const double px = drumPivotInBitmapX;
    const double py = drumPivotInBitmapY;
    // Lit where the slot looks at it square, darker further out: the shading
    // turns with nothing, so it stays put while the numbers move.
    cairo_pattern_t* shade = cairo_pattern_create_radial(px, py, innerRadius, px, py, outerRadius);
    auto stop = [shade](double radius, int grey) {
        cairo_pattern_add_color_stop_rgb(shade, (radius - innerRadius) / (outerRadius - innerRadius), grey / 255.0,
                                         grey / 255.0, (grey + 2) / 255.0);
    };
    stop(innerRadius, 40);
    stop(108.0, 38);
    stop(118.0, 24);
    stop(outerRadius, 12);
    // Cairo's angles run clockwise from +x; straight down is 90 degrees.
    cairo_new_sub_path(cr);
    cairo_arc(cr, px, py, outerRadius, Radians(90 - arcDegrees), Radians(90 + arcDegrees));
    cairo_arc_negative(cr, px, py, innerRadius, Radians(90 + arcDegrees), Radians(90 - arcDegrees));
    cairo_close_path(cr);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int step = -26; step <= 26; step += 2) {
        const double degrees = step * DrumDegreesPerStep;
        if (step % 8 == 0 && step >= -24 && step <= 24) continue;  // a number stands here
        if (step % 4 == 0) {
            RadialTick(cr, degrees, markInner, markOuter, 1.4);
        } else {
            RadialTick(cr, degrees, markInner, minorOuter, 1.0);
        }
    }
    for (int number = 0; number <= 6; ++number) {
        const double degrees = (8 * number - 24) * DrumDegreesPerStep;
        char label[2] = {static_cast<char>('0' + number), 0};
        cairo_save(cr);
        cairo_translate(cr, px + DirX(degrees) * digitRadius, py + DirY(degrees) * digitRadius);
        cairo_rotate(cr, Radians(-degrees));
        CentredText(cr, label, 0, 0, 8.4, Font::CondensedBold, digitWhite);
        cairo_restore(cr);
    }
    AvoidWindowColour(cr);
}

}  // namespace autopilotart
