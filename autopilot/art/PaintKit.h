#pragma once

#include <cairo.h>

#include <numbers>

// Drawing helpers shared by the autopilot's painters.
namespace autopilotart {

inline constexpr double Pi = std::numbers::pi;

inline double Radians(double degrees) { return degrees * Pi / 180.0; }

struct Rgb {
    int r;
    int g;
    int b;
};

inline constexpr Rgb Lettering{232, 230, 218};
// Where a window shows its strip or sprite; pure black is left unpainted.
inline constexpr Rgb WindowMark{1, 1, 1};

void SetColour(cairo_t* cr, Rgb colour);
void SetColour(cairo_t* cr, Rgb colour, double alpha);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb colour);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Circle(cairo_t* cr, double x, double y, double radius);

enum class Font { Bold, Condensed, CondensedBold };

// Text whose inked box is centred on (x, y).
void CentredText(cairo_t* cr, const char* text, double x, double y, double size, Font font, Rgb colour);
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

// Nudges pixels whose anti-aliased edges blended to exactly the window colour
// (1,1,1) off it, for pictures that are not windows.
void AvoidWindowColour(cairo_t* cr);

// Deterministic noise, so that every build paints the same texture.
struct Noise {
    unsigned state;
    int Next(int range);  // uniform in 0 .. range-1
};

}  // namespace autopilotart
