#include "autopilot/ServoLoop.h"

#include "autopilot/ServoVariables.h"
#include "autopilot/SettingArithmetic.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

namespace {

constinit double previousTime = 0.0;
constinit double pitchIntegrator = 0.0;

constexpr double TermLimit = 3.0;
constexpr double IntegratorLimit = 100.0;

void Send(int32_t event, int32_t value) {
    PanelServices().sendKeyEvent(event, value);
}

void LookUp(ModuleVariable& variable) {
    PanelServices().lookupVariable(&variable);
}

void SendNeutralCommands() {
    Send(HeadingChannelEvent, 0);
    Send(PitchChannelEvent, 0);
    Send(BankChannelEvent, 0);
}

// One wrap step each way (exactly 180 and -180 stay), then limited to 5.
double HeadingError() {
    double error = (IeeeDouble(lowerCardVar.value) - upperCardVar.value).value;
    if (error > 180.0) {
        error = (IeeeDouble(error) - 360.0).value;
    }
    if (error < -180.0) {
        error = (IeeeDouble(error) + 360.0).value;
    }
    return Clamp(error, -5.0, 5.0);
}

int32_t HeadingCommand(double vacuumGain, double engineGain) {
    // |bankSetting| >= 10, without abs(), which overflows on INT32_MIN.
    const int32_t bankSetting = sharedSettings->bankSetting;
    if (bankSetting <= -10 || bankSetting >= 10) {
        return 0;
    }
    const double error = HeadingError();
    return TruncateToInt32((IeeeDouble(error) * -1000.0 *
                            ChannelFactor(sharedSettings->rudderSensitivity) * vacuumGain *
                            engineGain * 0.125)
                               .value);
}

// A NaN from the host would stick in the integrator for good; it restarts
// from its neutral value instead, so the integrator stays within its limits.
void StepPitchIntegrator(double pitchTerm, double elapsed) {
    pitchIntegrator = (pitchIntegrator + IeeeDouble(pitchTerm) * elapsed * 18.0).value;
    if (pitchIntegrator < -IntegratorLimit) {
        pitchIntegrator = -IntegratorLimit;
    } else if (pitchIntegrator > IntegratorLimit) {
        pitchIntegrator = IntegratorLimit;
    } else if (pitchIntegrator != pitchIntegrator) {
        pitchIntegrator = 0.0;
    }
}

int32_t PitchCommand(double elapsed, double vacuumGain, double engineGain) {
    const double pitchTerm = Clamp(
        (IeeeDouble(IntegerHalf(sharedSettings->pitchSetting)) + pitchVar.value).value,
        -TermLimit, TermLimit);
    StepPitchIntegrator(pitchTerm, elapsed);
    return TruncateToInt32(((IeeeDouble(pitchIntegrator) * 25.0 + IeeeDouble(pitchTerm) * 1000.0) *
                            ChannelFactor(sharedSettings->elevatorSensitivity) * vacuumGain *
                            engineGain * 0.125)
                               .value);
}

int32_t BankCommand(double vacuumGain, double engineGain) {
    const double bankTerm = Clamp(
        (IeeeDouble(bankVar.value) - IntegerHalf(sharedSettings->bankSetting)).value,
        -TermLimit, TermLimit);
    return TruncateToInt32((IeeeDouble(bankTerm) * 1000.0 *
                            ChannelFactor(sharedSettings->aileronSensitivity) * vacuumGain *
                            engineGain * 0.125)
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
    if (engageVar.value != 1.0) {
        if (engageBefore == 1.0) {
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
    const double engineGain = (IeeeDouble(EngineDriveFactor()) * 0.023809523809523808).value;
    const double vacuumGain = (IeeeDouble(vacuumVar.value) * 0.2).value;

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
