#include "autopilot/Face.h"
#include "autopilot/PitchProjection.h"
#include "autopilot/SettingArithmetic.h"
#include "frame/GaugeArithmetic.h"
#include "frame/Trigonometry.h"

// Host values may be NaN or infinite: every step below is plain double
// arithmetic or a comparison, so such a value passes through as NaN and never
// reaches an integer conversion.

namespace {

GAUGE_ARITHMETIC double CardOffset(const ModuleVariable* variable) {
    const double t = (360.0 - IeeeDouble(variable->value)).value;
    if (t < 0.0 || t > 360.0) {
        return 0.0;
    }
    return t;
}

GAUGE_ARITHMETIC double NeedleAngle(const ModuleVariable* variable) {
    return ((IeeeDouble(variable->value) - 4.0) * 13.75).value;
}

GAUGE_ARITHMETIC double IndexOffset(const ModuleVariable* variable) {
    return PitchProjection(Clamp(variable->value, -20.0, 20.0));
}

// PitchProjection with the cosine's sign reversed, and unclamped.
GAUGE_ARITHMETIC double BarOffset(const ModuleVariable* variable) {
    const double radians = (IeeeDouble(variable->value) * DegreesToRadians).value;
    return (3.5 * IeeeDouble(Sine(radians)) / (3.5 - IeeeDouble(Cosine(radians)))).value;
}

}  // namespace

double HOSTCALL HeadingCardValue(ModuleVariable* variable) {
    return InGaugeArithmetic(CardOffset, variable);
}

double HOSTCALL VacuumNeedleAngle(ModuleVariable* variable) {
    return InGaugeArithmetic(NeedleAngle, variable);
}

double HOSTCALL PitchIndexOffset(ModuleVariable* variable) {
    return InGaugeArithmetic(IndexOffset, variable);
}

double HOSTCALL HorizonBarOffset(ModuleVariable* variable) {
    return InGaugeArithmetic(BarOffset, variable);
}
