#pragma once

#include <cairo.h>

#include <initializer_list>

// Drawing helpers shared by the autopilot's painters.
namespace autopilotart {

inline constexpr double pi = 3.14159265358979323846;

inline double Radians(double degrees) { return degrees * pi / 180.0; }

struct Rgb {
    int r;
    int g;
    int b;
};

// Near-black paint that the host still draws (pure black is left unpainted).
inline constexpr Rgb paintBlack{14, 14, 15};
inline constexpr Rgb lettering{232, 230, 218};
inline constexpr Rgb windowMark{1, 1, 1};

void SetColour(cairo_t* cr, Rgb colour);
void SetColour(cairo_t* cr, Rgb colour, double alpha);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb colour);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Circle(cairo_t* cr, double x, double y, double radius);

enum class Font { Regular, Bold, Condensed, CondensedBold };

// Text centred on (x, y): horizontally on its advance, vertically on its ink.
void CentredText(cairo_t* cr, const char* text, double x, double y, double size, Font font, Rgb colour);
// Text whose ink box has its left edge at x and is centred vertically on y.
void LeftText(cairo_t* cr, const char* text, double x, double y, double size, Font font, Rgb colour);
double TextWidth(cairo_t* cr, const char* text, double size, Font font);

// A slotted panel screw, its slot turned by slotDegrees.
void Screw(cairo_t* cr, double x, double y, double radius, double slotDegrees);
// A fluted black control knob seen from the front, lit from the upper left,
// and the shadow it casts on the panel (painted first).
void FlutedKnob(cairo_t* cr, double x, double y, double radius, int flutes);
void KnobShadow(cairo_t* cr, double x, double y, double radius);

// Pixel access for the few effects Cairo does not draw itself.
struct Pixels {
    unsigned char* data;
    int width;
    int height;
    int stride;
};
Pixels BeginPixels(cairo_t* cr);
void EndPixels(cairo_t* cr);
Rgb GetPixel(const Pixels& pixels, int x, int y);
void PutPixel(const Pixels& pixels, int x, int y, Rgb colour);

// Deterministic noise, so that every build paints the same texture.
struct Noise {
    unsigned state;
    int Next(int range);  // uniform in 0 .. range-1
};

}  // namespace autopilotart
