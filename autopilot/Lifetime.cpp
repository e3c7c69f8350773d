#include "autopilot/Lifetime.h"

#include "autopilot/ServoLaw.h"
#include "autopilot/ServoLoop.h"
#include "autopilot/ServoVariables.h"
#include "autopilot/SharedSettings.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"
#include "frame/Platform.h"

namespace {

constexpr const char* HostWindowClass = "FS98MAIN";
constexpr UINT_PTR ServoTimerIdentifier = 100;
constexpr UINT ServoTimerIntervalMs = ServoLaw::TickMs;

constinit HWND hostWindow = nullptr;
constinit UINT_PTR servoTimerId = 0;

UINT_PTR StartServoTimer(HWND window, UINT_PTR timerId, UINT intervalMs) {
    return SetTimer(window, timerId, intervalMs, ServoTick);
}

void StopServoTimer(HWND window, UINT_PTR timerId) {
    KillTimer(window, timerId);
}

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
    return engageVar.value == EngagedValue;
}

}  // namespace

// The servo's variables are looked up and the settings block opened before
// the face, so that the knobs' displays read the block from the first update.
void InstallServo() {
    InitializeServoVariables();
    MapSharedSettings();
}

// The 55 ms timer on the simulator's main window when there is one, a thread
// timer otherwise; a timer kept from an install without a kill goes first.
void StartServo() {
    StopKeptServoTimer();
    hostWindow = FindWindowA(HostWindowClass, nullptr);
    servoTimerId = StartServoTimer(hostWindow, ServoTimerIdentifier, ServoTimerIntervalMs);
}

// Each panel update runs the loop once more, besides the timer.
void RunServoAfterUpdate() {
    ServoTick(nullptr, 0, 0, 0);
}

// The timer stops first, so no timer run follows the neutral commands. They
// go out heading, bank, pitch, not in the loop's heading, pitch, bank: each
// is the panel's own order, kept so that the host sees what it always has.
void StopServo() {
    StopKeptServoTimer();
    if (InGaugeArithmetic(AutopilotEngaged)) {
        PanelServices().sendKeyEvent(HeadingChannelEvent, 0);
        PanelServices().sendKeyEvent(BankChannelEvent, 0);
        PanelServices().sendKeyEvent(PitchChannelEvent, 0);
    }
    UnmapSharedSettings();
}
