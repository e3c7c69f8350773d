#include "autopilot/Face.h"
#include "autopilot/PitchProjection.h"
#include "autopilot/SettingArithmetic.h"
#include "frame/Trigonometry.h"

// Host values may be NaN or infinite: every step below is plain double
// arithmetic or a comparison, so such a value passes through as NaN and never
// reaches an integer conversion.

double HOSTCALL HeadingCardValue(ModuleVariable* variable) {
    double t = 360.0 - variable->value;
    if (t < 0.0 || t > 360.0) {
        return 0.0;
    }
    return t;
}

double HOSTCALL VacuumNeedleAngle(ModuleVariable* variable) {
    return (variable->value - 4.0) * 13.75;
}

double HOSTCALL PitchIndexOffset(ModuleVariable* variable) {
    return PitchProjection(Clamp(variable->value, -20.0, 20.0));
}

// PitchProjection with the cosine's sign reversed, and unclamped.
double HOSTCALL HorizonBarOffset(ModuleVariable* variable) {
    double radians = variable->value * DegreesToRadians;
    return 3.5 * Sine(radians) / (3.5 - Cosine(radians));
}
