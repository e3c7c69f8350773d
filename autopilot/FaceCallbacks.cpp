#include "autopilot/FaceCallbacks.h"
#include "autopilot/FaceLayout.h"
#include "autopilot/PitchProjection.h"
#include "autopilot/SettingArithmetic.h"
#include "frame/GaugeArithmetic.h"
#include "frame/Trigonometry.h"

// Host values may be NaN or infinite: every step below is plain double
// arithmetic or a comparison, so such a value passes through as NaN and never
// reaches an integer conversion.

using namespace AutopilotLayout;

namespace {

constexpr double FullTurnDegrees = 360.0;

GAUGE_ARITHMETIC double CardOffset(const ModuleVariable* variable) {
    const double t = (FullTurnDegrees - IeeeDouble(variable->value)).value;
    if (t < 0.0 || t > FullTurnDegrees) {
        return 0.0;
    }
    return t;
}

GAUGE_ARITHMETIC double NeedleAngle(const ModuleVariable* variable) {
    return ((IeeeDouble(variable->value) - UprightSuctionInHg) * NeedleDegreesPerInHg).value;
}

GAUGE_ARITHMETIC double IndexOffset(const ModuleVariable* variable) {
    return PitchProjection(Clamp(variable->value, -PitchIndexLimitDegrees, PitchIndexLimitDegrees));
}

// PitchProjection with the cosine's sign reversed, and unclamped.
GAUGE_ARITHMETIC double BarOffset(const ModuleVariable* variable) {
    const double radians = (IeeeDouble(variable->value) * DegreesToRadians).value;
    return (ViewingDistance * IeeeDouble(Sine(radians)) / (ViewingDistance - IeeeDouble(Cosine(radians))))
        .value;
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
