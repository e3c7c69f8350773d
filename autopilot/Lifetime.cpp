#include "autopilot/Lifetime.h"

#include "autopilot/ServoLoop.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

constinit HWND hostWindow = nullptr;
constinit UINT_PTR servoTimerId = 0;

namespace {

constexpr UINT_PTR ServoTimerIdentifier = 100;
constexpr UINT ServoTimerIntervalMs = 55;

// Stops the kept timer once. Without a host window each install gets a fresh
// thread timer, so one left running would outlive the plug-in; and a stale
// identifier must not be killed again, since the system may have handed it
// to someone else by then.
void StopKeptServoTimer() {
    if (servoTimerId != 0) {
        StopServoTimer(hostWindow, servoTimerId);
        servoTimerId = 0;
    }
}

// A comparison of doubles too runs in the gauge's own x87 state: a host that
// unmasked the invalid-operation exception would trap on a signalling NaN.
GAUGE_ARITHMETIC bool AutopilotEngaged() {
    PanelServices().lookupVariable(&engageVar);
    return engageVar.value == 1.0;
}

}  // namespace

UINT_PTR StartServoTimer(HWND window, UINT_PTR timerId, UINT intervalMs) {
    return SetTimer(window, timerId, intervalMs, ServoTick);
}

void StopServoTimer(HWND window, UINT_PTR timerId) {
    KillTimer(window, timerId);
}

void InstallServo() {
    InitializeServoVariables();
    MapSharedSettings();
}

void StartServo() {
    StopKeptServoTimer();
    hostWindow = FindWindowA("FS98MAIN", nullptr);
    servoTimerId = StartServoTimer(hostWindow, ServoTimerIdentifier, ServoTimerIntervalMs);
}

void RunServoAfterUpdate() {
    ServoTick(nullptr, 0, 0, 0);
}

// The timer stops first, so no timer run follows the neutral commands.
void StopServo() {
    StopKeptServoTimer();
    if (InGaugeArithmetic(AutopilotEngaged)) {
        PanelServices().sendKeyEvent(HeadingChannelEvent, 0);
        PanelServices().sendKeyEvent(BankChannelEvent, 0);
        PanelServices().sendKeyEvent(PitchChannelEvent, 0);
    }
    UnmapSharedSettings();
}
