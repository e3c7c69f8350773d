#include "autopilot/FaceLayout.h"
#include "autopilot/PitchProjection.h"
#include "autopilot/SettingArithmetic.h"
#include "autopilot/SettingDisplays.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"

namespace {

// The bank setting index stands level at setting 2 and turns half a degree
// per step.
constexpr double BankIndexLevelSetting = 2.0;
constexpr double BankIndexDegreesPerStep = 0.5;

GAUGE_ARITHMETIC double SensitivityAngle(int32_t SharedSettingsBlock::*field) {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return (IeeeDouble(sharedSettings->*field) * AutopilotLayout::DrumDegreesPerStep).value;
}

// The subtraction is done in double: exact for every int32, no overflow at
// the bottom of the range.
GAUGE_ARITHMETIC double BankIndexAngle() {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return ((IeeeDouble(sharedSettings->bankSetting) - BankIndexLevelSetting) * BankIndexDegreesPerStep).value;
}

GAUGE_ARITHMETIC double PitchIndexProjection() {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return PitchProjection(static_cast<double>(IntegerHalf(sharedSettings->pitchSetting)));
}

}  // namespace

double HOSTCALL RudderSensitivityAngle(ModuleVariable*) {
    return InGaugeArithmetic(SensitivityAngle, &SharedSettingsBlock::rudderSensitivity);
}

double HOSTCALL AileronSensitivityAngle(ModuleVariable*) {
    return InGaugeArithmetic(SensitivityAngle, &SharedSettingsBlock::aileronSensitivity);
}

double HOSTCALL ElevatorSensitivityAngle(ModuleVariable*) {
    return InGaugeArithmetic(SensitivityAngle, &SharedSettingsBlock::elevatorSensitivity);
}

double HOSTCALL BankSettingAngle(ModuleVariable*) {
    return InGaugeArithmetic(BankIndexAngle);
}

double HOSTCALL PitchSettingOffset(ModuleVariable*) {
    return InGaugeArithmetic(PitchIndexProjection);
}
