#include "autopilot/ServoLoop.h"

#include "autopilot/EngineDriveFactor.h"
#include "autopilot/ServoVariables.h"
#include "autopilot/SettingArithmetic.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

namespace {

constinit double previousTime = 0.0;
constinit double pitchIntegrator = 0.0;

constexpr double fullTurnDeg = 360.0;
constexpr double halfTurnDeg = 180.0;
constexpr double headingErrorLimitDeg = 5.0;
constexpr double termLimitDeg = 3.0;
constexpr double integratorLimit = 100.0;

// The heading channel holds the heading only while the bank setting lies
// within 9 half degrees of level.
constexpr int32_t headingHoldBankLimitHalfDeg = 10;

// Command units per degree of error or term, and per unit of integrator.
constexpr double commandPerDeg = 1000.0;
constexpr double commandPerIntegratorUnit = 25.0;
// Integrator units per degree of pitch term and unit of host time.
constexpr double integratorRatePerDeg = 18.0;

// The channel factor (sensitivity + 24) counts eighths of full gain.
constexpr double gainPerChannelStep = 0.125;
// Suction of 5 gives a gain of 1; the engine drive factor the double nearest 1/42.
constexpr double vacuumGainPerUnit = 0.2;
constexpr double engineGainPerDrive = 0.023809523809523808;

void Send(int32_t event, int32_t value) {
    PanelServices().sendKeyEvent(event, value);
}

void LookUp(ModuleVariable& variable) {
    PanelServices().lookupVariable(&variable);
}

// Heading, pitch, bank, the order of the loop's commands. The kill step
// sends its neutral commands heading, bank, pitch (Lifetime.cpp): both orders
// are the panel's own, and the host sees each as it always has.
void SendNeutralCommands() {
    Send(HeadingChannelEvent, 0);
    Send(PitchChannelEvent, 0);
    Send(BankChannelEvent, 0);
}

// One wrap step each way (exactly 180 and -180 stay), then limited.
double HeadingError() {
    double error = (IeeeDouble(lowerCardVar.value) - upperCardVar.value).value;
    if (error > halfTurnDeg) {
        error = (IeeeDouble(error) - fullTurnDeg).value;
    }
    if (error < -halfTurnDeg) {
        error = (IeeeDouble(error) + fullTurnDeg).value;
    }
    return Clamp(error, -headingErrorLimitDeg, headingErrorLimitDeg);
}

int32_t HeadingCommand(double vacuumGain, double engineGain) {
    // Without abs(), which overflows on INT32_MIN.
    const int32_t bankSetting = sharedSettings->bankSetting;
    if (bankSetting <= -headingHoldBankLimitHalfDeg || bankSetting >= headingHoldBankLimitHalfDeg) {
        return 0;
    }
    const double error = HeadingError();
    return TruncateToInt32((IeeeDouble(error) * -commandPerDeg *
                            ChannelFactor(sharedSettings->rudderSensitivity) * vacuumGain *
                            engineGain * gainPerChannelStep)
                               .value);
}

// A NaN from the host would stick in the integrator for good; it restarts
// from its neutral value instead, so the integrator stays within its limits.
void StepPitchIntegrator(double pitchTerm, double elapsed) {
    pitchIntegrator = (pitchIntegrator + IeeeDouble(pitchTerm) * elapsed * integratorRatePerDeg).value;
    if (pitchIntegrator < -integratorLimit) {
        pitchIntegrator = -integratorLimit;
    } else if (pitchIntegrator > integratorLimit) {
        pitchIntegrator = integratorLimit;
    } else if (pitchIntegrator != pitchIntegrator) {
        pitchIntegrator = 0.0;
    }
}

int32_t PitchCommand(double elapsed, double vacuumGain, double engineGain) {
    const double pitchTerm = Clamp(
        (IeeeDouble(IntegerHalf(sharedSettings->pitchSetting)) + pitchVar.value).value,
        -termLimitDeg, termLimitDeg);
    StepPitchIntegrator(pitchTerm, elapsed);
    return TruncateToInt32(((IeeeDouble(pitchIntegrator) * commandPerIntegratorUnit +
                             IeeeDouble(pitchTerm) * commandPerDeg) *
                            ChannelFactor(sharedSettings->elevatorSensitivity) * vacuumGain *
                            engineGain * gainPerChannelStep)
                               .value);
}

int32_t BankCommand(double vacuumGain, double engineGain) {
    const double bankTerm = Clamp(
        (IeeeDouble(bankVar.value) - IntegerHalf(sharedSettings->bankSetting)).value,
        -termLimitDeg, termLimitDeg);
    return TruncateToInt32((IeeeDouble(bankTerm) * commandPerDeg *
                            ChannelFactor(sharedSettings->aileronSensitivity) * vacuumGain *
                            engineGain * gainPerChannelStep)
                               .value);
}

void SendCommand(int32_t event, int32_t sensitivity, int32_t command) {
    const int32_t clamped = ClampCommand(command);
    if (sensitivity != SensitivityOff) {
        Send(event, -clamped);
    }
}

GAUGE_ARITHMETIC void RunServoLoop() {
    if (sharedSettings == nullptr) {
        return;
    }
    LookUp(timeVar);
    const double elapsed = (IeeeDouble(timeVar.value) - previousTime).value;
    previousTime = timeVar.value;

    // Whoever looked it up last, the loop or the kill step, left this value.
    const double engageBefore = engageVar.value;
    LookUp(engageVar);
    if (engageVar.value != engagedValue) {
        if (engageBefore == engagedValue) {
            pitchIntegrator = 0.0;
            SendNeutralCommands();
        }
        return;
    }

    LookUp(upperCardVar);
    LookUp(lowerCardVar);
    LookUp(pitchVar);
    LookUp(bankVar);
    LookUp(vacuumVar);
    const double engineGain = (IeeeDouble(EngineDriveFactor()) * engineGainPerDrive).value;
    const double vacuumGain = (IeeeDouble(vacuumVar.value) * vacuumGainPerUnit).value;

    const int32_t headingCommand = HeadingCommand(vacuumGain, engineGain);
    const int32_t pitchCommand = PitchCommand(elapsed, vacuumGain, engineGain);
    const int32_t bankCommand = BankCommand(vacuumGain, engineGain);
    if (!(elapsed > 0.0)) {
        return;
    }
    SendCommand(HeadingChannelEvent, sharedSettings->rudderSensitivity, headingCommand);
    SendCommand(PitchChannelEvent, sharedSettings->elevatorSensitivity, pitchCommand);
    SendCommand(BankChannelEvent, sharedSettings->aileronSensitivity, bankCommand);
}

}  // namespace

void CALLBACK ServoTick(HWND, UINT, UINT_PTR, DWORD) {
    InGaugeArithmetic(RunServoLoop);
}
