#include "autopilot/Knobs.h"
#include "autopilot/SharedSettings.h"

namespace {

using SettingField = int32_t SharedSettingsBlock::*;

constexpr int32_t SensitivityLimit = 24;
constexpr int32_t PitchSettingLimit = 40;
constexpr int32_t BankSettingLimit = 80;

// The limit tests guard the step, so a step never overflows, whatever value
// another module left in the field.
int32_t StepUp(SettingField field, int32_t upperLimit) {
    if (sharedSettings != nullptr) {
        const int32_t value = sharedSettings->*field;
        if (value < upperLimit) {
            sharedSettings->*field = value + 1;
        }
    }
    return 1;
}

int32_t StepDown(SettingField field, int32_t lowerLimit) {
    if (sharedSettings != nullptr) {
        const int32_t value = sharedSettings->*field;
        if (value > lowerLimit) {
            sharedSettings->*field = value - 1;
        }
    }
    return 1;
}

int32_t Reset(SettingField field) {
    if (sharedSettings != nullptr) {
        sharedSettings->*field = 0;
    }
    return 1;
}

}  // namespace

int32_t HOSTCALL RudderSensitivityUp(uint32_t, uint32_t) {
    return StepUp(&SharedSettingsBlock::rudderSensitivity, SensitivityLimit);
}

int32_t HOSTCALL RudderSensitivityDown(uint32_t, uint32_t) {
    return StepDown(&SharedSettingsBlock::rudderSensitivity, -SensitivityLimit);
}

int32_t HOSTCALL RudderSensitivityReset(uint32_t, uint32_t) {
    return Reset(&SharedSettingsBlock::rudderSensitivity);
}

int32_t HOSTCALL AileronSensitivityUp(uint32_t, uint32_t) {
    return StepUp(&SharedSettingsBlock::aileronSensitivity, SensitivityLimit);
}

int32_t HOSTCALL AileronSensitivityDown(uint32_t, uint32_t) {
    return StepDown(&SharedSettingsBlock::aileronSensitivity, -SensitivityLimit);
}

int32_t HOSTCALL AileronSensitivityReset(uint32_t, uint32_t) {
    return Reset(&SharedSettingsBlock::aileronSensitivity);
}

int32_t HOSTCALL ElevatorSensitivityUp(uint32_t, uint32_t) {
    return StepUp(&SharedSettingsBlock::elevatorSensitivity, SensitivityLimit);
}

int32_t HOSTCALL ElevatorSensitivityDown(uint32_t, uint32_t) {
    return StepDown(&SharedSettingsBlock::elevatorSensitivity, -SensitivityLimit);
}

int32_t HOSTCALL ElevatorSensitivityReset(uint32_t, uint32_t) {
    return Reset(&SharedSettingsBlock::elevatorSensitivity);
}

int32_t HOSTCALL PitchSettingUp(uint32_t, uint32_t) {
    return StepUp(&SharedSettingsBlock::pitchSetting, PitchSettingLimit);
}

int32_t HOSTCALL PitchSettingDown(uint32_t, uint32_t) {
    return StepDown(&SharedSettingsBlock::pitchSetting, -PitchSettingLimit);
}

int32_t HOSTCALL BankSettingUp(uint32_t, uint32_t) {
    return StepUp(&SharedSettingsBlock::bankSetting, BankSettingLimit);
}

int32_t HOSTCALL BankSettingDown(uint32_t, uint32_t) {
    return StepDown(&SharedSettingsBlock::bankSetting, -BankSettingLimit);
}
