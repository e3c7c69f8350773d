#include <cmath>
#include <cstdio>

#include "autopilot/art/AutopilotArt.h"
#include "autopilot/art/FaceParts.h"

// Right unit, top: the vacuum gauge. Only the needle's tip (34 to 55 pixels
// from its pivot) is drawn by the host, so the dial is a curved window over
// that band and the faceplate covers the rest.
namespace autopilotart {

namespace {

constexpr double windowInner = 30.0;
constexpr double windowOuter = 68.0;
constexpr double windowHalfAngle = 64.0;
constexpr double tickOuter = 66.0;

// Needle angle for a reading: clockwise from straight up.
double DialDegrees(double inchesHg) { return (inchesHg - UprightSuctionInHg) * NeedleDegreesPerInHg; }

// Cairo angle (clockwise from +x) of a dial angle.
double CairoAngle(double dialDegrees) { return Radians(dialDegrees - 90.0); }

void Sector(cairo_t* cr, double inner, double outer, double fromDial, double toDial) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, vacuumX, vacuumY, outer, CairoAngle(fromDial), CairoAngle(toDial));
    cairo_arc_negative(cr, vacuumX, vacuumY, inner, CairoAngle(toDial), CairoAngle(fromDial));
    cairo_close_path(cr);
}

void Radial(cairo_t* cr, double dialDegrees, double inner, double outer) {
    const double a = CairoAngle(dialDegrees);
    cairo_move_to(cr, vacuumX + std::cos(a) * inner, vacuumY + std::sin(a) * inner);
    cairo_line_to(cr, vacuumX + std::cos(a) * outer, vacuumY + std::sin(a) * outer);
}

}  // namespace

void PaintVacuumGauge(cairo_t* cr) {
    // Bezel, lip and window.
    Sector(cr, windowInner - 6, windowOuter + 6, -windowHalfAngle - 5, windowHalfAngle + 5);
    SetColour(cr, {96, 97, 100});
    cairo_fill(cr);
    Sector(cr, windowInner - 5, windowOuter + 5, -windowHalfAngle - 4.5, windowHalfAngle + 4.5);
    SetColour(cr, bezelBlack);
    cairo_fill(cr);
    Sector(cr, windowInner - 1, windowOuter + 1, -windowHalfAngle - 1, windowHalfAngle + 1);
    SetColour(cr, {70, 70, 74});
    cairo_fill(cr);
    Sector(cr, windowInner, windowOuter, -windowHalfAngle, windowHalfAngle);
    SetColour(cr, dialBlack);
    cairo_fill(cr);

    // Normal operating band.
    Sector(cr, 63, tickOuter + 1, DialDegrees(4.5), DialDegrees(5.5));
    SetColour(cr, {46, 168, 70});
    cairo_fill(cr);
    // Low-suction red line.
    cairo_set_line_width(cr, 2.0);
    Radial(cr, DialDegrees(3.5), 44, tickOuter);
    SetColour(cr, {206, 44, 36});
    cairo_stroke(cr);

    SetColour(cr, lettering);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int half = 0; half <= 16; ++half) {
        const bool whole = half % 2 == 0;
        Radial(cr, DialDegrees(half / 2.0), whole ? 56.0 : 60.0, tickOuter);
        cairo_set_line_width(cr, whole ? 2.0 : 1.1);
        cairo_stroke(cr);
    }
    for (int inches = 0; inches <= 8; inches += 2) {
        const double a = CairoAngle(DialDegrees(inches));
        char label[2] = {static_cast<char>('0' + inches), 0};
        CentredText(cr, label, vacuumX + std::cos(a) * 80, vacuumY + std::sin(a) * 80, 9, Font::Bold, lettering);
    }
    CentredText(cr, "VACUUM", vacuumX, vacuumY - 96, 8.5, Font::CondensedBold, lettering);
    CentredText(cr, "IN. HG", vacuumX, vacuumY - 15, 6.5, Font::Condensed, labelGrey);
}

}  // namespace autopilotart
