#include "autopilot/ServoLoop.h"

#include "autopilot/EngineDriveFactor.h"
#include "autopilot/ServoLaw.h"
#include "autopilot/ServoVariables.h"
#include "autopilot/SettingArithmetic.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

namespace {

using namespace ServoLaw;

constinit double previousTime = 0.0;
constinit double pitchIntegrator = 0.0;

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
    if (error > HalfTurnDegrees) {
        error = (IeeeDouble(error) - FullTurnDegrees).value;
    }
    if (error < -HalfTurnDegrees) {
        error = (IeeeDouble(error) + FullTurnDegrees).value;
    }
    return Clamp(error, -HeadingErrorLimitDegrees, HeadingErrorLimitDegrees);
}

int32_t HeadingCommand(double vacuumGain, double engineGain) {
    // Without abs(), which overflows on INT32_MIN.
    const int32_t bankSetting = sharedSettings->bankSetting;
    if (bankSetting <= -HeadingHoldBankLimitHalfDegrees || bankSetting >= HeadingHoldBankLimitHalfDegrees) {
        return 0;
    }
    const double error = HeadingError();
    return TruncateToInt32((IeeeDouble(error) * -CommandPerDegree *
                            ChannelFactor(sharedSettings->rudderSensitivity) * vacuumGain *
                            engineGain * GainPerChannelStep)
                               .value);
}

// A NaN from the host would stick in the integrator for good; it restarts
// from its neutral value instead, so the integrator stays within its limits.
void StepPitchIntegrator(double pitchTerm, double elapsed) {
    pitchIntegrator = (pitchIntegrator + IeeeDouble(pitchTerm) * elapsed * IntegratorRatePerDegree).value;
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
        -TermLimitDegrees, TermLimitDegrees);
    StepPitchIntegrator(pitchTerm, elapsed);
    return TruncateToInt32(((IeeeDouble(pitchIntegrator) * CommandPerIntegratorUnit +
                             IeeeDouble(pitchTerm) * CommandPerDegree) *
                            ChannelFactor(sharedSettings->elevatorSensitivity) * vacuumGain *
                            engineGain * GainPerChannelStep)
                               .value);
}

int32_t BankCommand(double vacuumGain, double engineGain) {
    const double bankTerm = Clamp(
        (IeeeDouble(bankVar.value) - IntegerHalf(sharedSettings->bankSetting)).value,
        -TermLimitDegrees, TermLimitDegrees);
    return TruncateToInt32((IeeeDouble(bankTerm) * CommandPerDegree *
                            ChannelFactor(sharedSettings->aileronSensitivity) * vacuumGain *
                            engineGain * GainPerChannelStep)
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
    if (engageVar.value != EngagedValue) {
        if (engageBefore == EngagedValue) {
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
    const double engineGain = (IeeeDouble(EngineDriveFactor()) * EngineGainPerDrive).value;
    const double vacuumGain = (IeeeDouble(vacuumVar.value) * VacuumGainPerUnit).value;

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
