#include "autopilot/Knobs.h"
#include "autopilot/PitchProjection.h"
#include "autopilot/SettingArithmetic.h"
#include "autopilot/SharedSettings.h"

namespace {

double SensitivityAngle(int32_t SharedSettingsBlock::*field) {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return static_cast<double>(sharedSettings->*field) * 1.4;
}

}  // namespace

double HOSTCALL RudderSensitivityAngle(ModuleVariable*) {
    return SensitivityAngle(&SharedSettingsBlock::rudderSensitivity);
}

double HOSTCALL AileronSensitivityAngle(ModuleVariable*) {
    return SensitivityAngle(&SharedSettingsBlock::aileronSensitivity);
}

double HOSTCALL ElevatorSensitivityAngle(ModuleVariable*) {
    return SensitivityAngle(&SharedSettingsBlock::elevatorSensitivity);
}

// The subtraction is done in double: exact for every int32, no overflow at
// the bottom of the range.
double HOSTCALL BankSettingAngle(ModuleVariable*) {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return (static_cast<double>(sharedSettings->bankSetting) - 2.0) * 0.5;
}

double HOSTCALL PitchSettingOffset(ModuleVariable*) {
    if (sharedSettings == nullptr) {
        return 0.0;
    }
    return PitchProjection(static_cast<double>(IntegerHalf(sharedSettings->pitchSetting)));
}
