#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/GaugeFixture.h"
#include "winshim/ShimControl.h"

namespace triad {

inline constexpr const char* GaugeName = "NQT-KESTOR-TRIAD-2K2-v3s";
inline constexpr const char* BlockName = "KestorTRIADSharedMemoryObject";
inline constexpr int32_t Int32Min = INT32_MIN;
inline constexpr int32_t Int32Max = INT32_MAX;

// The block's five fields, in their order.
struct Settings {
    int32_t rudderSensitivity = 0;
    int32_t aileronSensitivity = 0;
    int32_t elevatorSensitivity = 0;
    int32_t pitchSetting = 0;
    int32_t bankSetting = 0;
    bool operator==(const Settings&) const = default;
};
static_assert(sizeof(Settings) == 20);

inline void PrintTo(const Settings& s, std::ostream* out) {
    *out << "{" << s.rudderSensitivity << ", " << s.aileronSensitivity << ", " << s.elevatorSensitivity << ", "
         << s.pitchSetting << ", " << s.bankSetting << "}";
}

// What the host gives the loop besides time and the autopilot state. The
// defaults make a heading error of 3, a pitch term of 0.5, a bank term of
// 0.25, a vacuum gain of 1 and an engine gain of 2100 * 55/16384 / 42.
struct Inputs {
    double gyroHeading = 93.0;  // 84
    double heldHeading = 90.0;  // 107
    double pitch = 0.5;
    double bank = 0.25;
    double vacuum = 5.0;
    double engines[4] = {2100.0, 0.0, 0.0, 0.0};
};

inline KeyEventRecord HeadingSent(int32_t value) {
    return {HeadingChannelEvent, value};
}
inline KeyEventRecord PitchSent(int32_t value) {
    return {PitchChannelEvent, value};
}
inline KeyEventRecord BankSent(int32_t value) {
    return {BankChannelEvent, value};
}

using Events = std::vector<KeyEventRecord>;

// A run of the loop that sends the three commands, in the loop's order.
inline Events Commands(int32_t heading, int32_t pitch, int32_t bank) {
    return {HeadingSent(heading), PitchSent(pitch), BankSent(bank)};
}

// The disengage run's neutral commands, and the kill's.
inline Events LoopNeutral() {
    return Commands(0, 0, 0);
}
inline Events KillNeutral() {
    return {HeadingSent(0), BankSent(0), PitchSent(0)};
}

// The pitch projection of the setting displays, written out from its formula.
inline double Projection(double degrees) {
    const double k = 0.01745329251994;
    return 3.5 * std::sin(degrees * k) / (std::cos(degrees * k) + 3.5);
}

}  // namespace triad

// A freshly loaded autopilot, not yet installed.
class TriadFixture : public GaugeFixture {
protected:
    TriadFixture() : GaugeFixture(triad::GaugeName) {}

    // The block as another module of the process sees it, created if no
    // block of that name exists yet.
    triad::Settings& Block() {
        void* view = WinShim::HostView(triad::BlockName, sizeof(triad::Settings), true);
        return *static_cast<triad::Settings*>(view);
    }

    // Null while no block of that name exists.
    triad::Settings* ExistingBlock() {
        return static_cast<triad::Settings*>(WinShim::HostView(triad::BlockName, sizeof(triad::Settings), false));
    }

    void SetInputs(const triad::Inputs& inputs) {
        host.SetVariable(GyroHeadingToken, inputs.gyroHeading);
        host.SetVariable(HeldHeadingToken, inputs.heldHeading);
        host.SetVariable(PitchAttitudeToken, inputs.pitch);
        host.SetVariable(BankAngleToken, inputs.bank);
        host.SetVariable(VacuumToken, inputs.vacuum);
        host.SetVariable(Engine1Token, inputs.engines[0]);
        host.SetVariable(Engine2Token, inputs.engines[1]);
        host.SetVariable(Engine3Token, inputs.engines[2]);
        host.SetVariable(Engine4Token, inputs.engines[3]);
    }

    // Installs with the autopilot off, lets one run at time 10 set the
    // loop's previous time, then switches the autopilot on.
    void InstallEngagedFrom10(const triad::Settings& settings, const triad::Inputs& inputs = {}) {
        Block() = settings;
        SetInputs(inputs);
        host.SetVariable(AutopilotStateToken, 0.0);
        host.Install();
        EXPECT_EQ(RunAt(10.0), triad::Events{});
        host.SetVariable(AutopilotStateToken, 1.0);
    }

    // One panel update at this host time: the loop's run after the element
    // update. Returns the key events it sent.
    triad::Events RunAt(double time) {
        host.SetVariable(TimeToken, time);
        host.Update();
        return host.TakeKeyEvents();
    }

    // The timer's run: the clock moves one interval and the timer fires.
    triad::Events TickAt(double time) {
        host.SetVariable(TimeToken, time);
        WinShim::AdvanceClock(55);
        return host.TakeKeyEvents();
    }
};
