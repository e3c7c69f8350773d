#include "loop/FlightRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "autopilot/HostFacts.h"
#include "flight/AirData.h"
#include "flight/Attitude.h"
#include "flight/FlightModel.h"
#include "flight/Turbulence.h"
#include "loop/CommandInjection.h"
#include "loop/PilotActions.h"
#include "winshim/ShimControl.h"

namespace loop {

using namespace flight;

namespace {

uint64_t Milliseconds(double seconds) {
    return static_cast<uint64_t>(std::llround(seconds * 1000.0));
}

Eigen::Vector3d GustWind(const Gust& gust, double time) {
    const double into = time - gust.time;
    if (into < 0.0 || into > gust.duration) {
        return Eigen::Vector3d::Zero();
    }
    const double shape = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * into / gust.duration));
    return shape * Eigen::Vector3d(gust.north, gust.east, -gust.up);
}

// Gusts along the flight path, to its right and down, in north-east-down:
// turned by the heading.
Eigen::Vector3d AlongTrack(const AircraftState& state, const Eigen::Vector3d& gusts) {
    const double heading = EulerOf(state.attitude).yaw;
    const double c = std::cos(heading), s = std::sin(heading);
    return {c * gusts.x() - s * gusts.y(), s * gusts.x() + c * gusts.y(), gusts.z()};
}

// Written before install, as another module of the process could: the
// gauge then opens the block with these values.
void WriteSettings(const AutopilotSetup& setup) {
    const AutopilotFacts::SettingsBlock fields{.rudderSensitivity = setup.rudderSensitivity,
                                               .aileronSensitivity = setup.aileronSensitivity,
                                               .elevatorSensitivity = setup.elevatorSensitivity,
                                               .pitchSetting = setup.pitchSetting,
                                               .bankSetting = setup.bankSetting};
    void* view = WinShim::HostView(AutopilotFacts::SettingsBlockName, sizeof(fields), true);
    std::memcpy(view, &fields, sizeof(fields));
}

// Due at a step once the step's time has reached it (times are multiples
// of 1/120 s up to rounding).
bool Due(double at, double time) {
    return at <= time + 1e-9;
}

}  // namespace

double ResponseFrom(const Scenario& scenario) {
    double from = scenario.autopilot.engageTime.value_or(0.0);
    for (const Upset& upset : scenario.upsets) {
        from = std::max(from, upset.time);
    }
    return from;
}


AircraftState FlightRun::StartState() const {
    AircraftState start = trim.state;
    const StartAttitude& attitude = scenario.start;
    start.attitude = AttitudeFrom({.roll = -attitude.bank / DegreesPerRadian,
                                   .pitch = attitude.pitch.value_or(trim.alpha * DegreesPerRadian) / DegreesPerRadian,
                                   .yaw = attitude.heading / DegreesPerRadian});
    return start;
}

bool FlightRun::Prepare(std::string* error) {
    WinShim::Reset(true);
    if (!host.Load(AutopilotFacts::ShippedName, error)) {
        return false;
    }
    host.LogServiceCalls(false);
    WriteSettings(scenario.autopilot);
    host.SetVariable(AutopilotStateToken, 0.0);
    host.SetVariable(HeldHeadingToken, scenario.autopilot.heldHeading);
    ShowInputs(PanelInputs{});
    gyro.Show(host, state);
    host.Install();
    host.Update();
    if (watcher) {
        watcher(host, 0.0);
    }
    TakeEvents();
    return true;
}

void FlightRun::ShowInputs(const PanelInputs& inputs) {
    host.SetVariable(VacuumToken, inputs.vacuum);
    const int32_t engineTokens[4] = {Engine1Token, Engine2Token, Engine3Token, Engine4Token};
    for (int i = 0; i < 4; ++i) {
        host.SetVariable(engineTokens[i], inputs.engines[i]);
    }
}

void FlightRun::Note(const std::string& what) {
    if (!what.empty()) {
        events += (events.empty() ? "" : ";") + what;
    }
}

void FlightRun::ApplyUpset(const Upset& upset) {
    EulerAngles angles = EulerOf(state.attitude);
    if (upset.pitch) {
        angles.pitch = *upset.pitch / DegreesPerRadian;
    }
    if (upset.bank) {
        angles.roll = -*upset.bank / DegreesPerRadian;
    }
    if (upset.heading) {
        angles.yaw = *upset.heading / DegreesPerRadian;
    }
    state.attitude = AttitudeFrom(angles);
    gyro.Show(host, state);
}

void FlightRun::ApplyDue(double time) {
    for (; nextInputs < scenario.inputs.size() && Due(scenario.inputs[nextInputs].time, time); ++nextInputs) {
        ShowInputs(scenario.inputs[nextInputs]);
    }
    const AutopilotSetup& autopilot = scenario.autopilot;
    if (!engageDone && autopilot.engageTime && Due(*autopilot.engageTime, time)) {
        host.Click(AutopilotFacts::EngageClick.x, AutopilotFacts::EngageClick.y);
        engageDone = true;
        Note("autopilot=on");
    }
    if (!disengageDone && autopilot.disengageTime && Due(*autopilot.disengageTime, time)) {
        host.Click(AutopilotFacts::DisengageClick.x, AutopilotFacts::DisengageClick.y);
        disengageDone = true;
        Note("autopilot=off");
    }
    for (; nextUpset < scenario.upsets.size() && Due(scenario.upsets[nextUpset].time, time); ++nextUpset) {
        ApplyUpset(scenario.upsets[nextUpset]);
        Note("upset");
    }
    for (; nextAction < scenario.actions.size() && Due(scenario.actions[nextAction].time, time); ++nextAction) {
        Note(Perform(host, scenario.actions[nextAction]));
    }
    TakeEvents();
}

Eigen::Vector3d FlightRun::WindAt(double time) const {
    Eigen::Vector3d wind = turbulenceWind;
    for (const Gust& gust : scenario.gusts) {
        wind += GustWind(gust, time);
    }
    return wind;
}

FlightInputs FlightRun::ModelInputs(double time) const {
    FlightInputs inputs;
    const ChannelCommands injected = Injected(time);
    const ChannelCommands sum{.heading = commands.heading + injected.heading,
                              .pitch = commands.pitch + injected.pitch,
                              .bank = commands.bank + injected.bank};
    inputs.commanded = CommandedSurfaces(sum, trim.inputs.commanded, aircraft.travel);
    inputs.thrust = trim.thrust;
    inputs.wind = WindAt(time);
    return inputs;
}

// The timer fires inside AdvanceTime at its own milliseconds; panel updates
// come at theirs, each running the servo loop once more.
void FlightRun::AdvancePanel(uint64_t toMs) {
    for (;;) {
        const uint64_t updateMs = Milliseconds(static_cast<double>(nextUpdate) / scenario.panelRate);
        if (updateMs > toMs) {
            break;
        }
        host.AdvanceTime(updateMs - nowMs);
        nowMs = updateMs;
        host.Update();
        if (watcher) {
            watcher(host, static_cast<double>(nowMs) / 1000.0);
        }
        ++nextUpdate;
    }
    host.AdvanceTime(toMs - nowMs);
    nowMs = toMs;
}

void FlightRun::TakeEvents() {
    for (const KeyEventRecord& event : host.TakeKeyEvents()) {
        TakeKeyEvent(commands, event);
        if (eventWatcher) {
            eventWatcher(event);
        }
    }
}

ChannelCommands FlightRun::Injected(double time) const {
    const auto at = [&](Channel channel) {
        return static_cast<int32_t>(std::lround(InjectionAt(scenario.injections, channel, time)));
    };
    return {.heading = at(Channel::heading), .pitch = at(Channel::pitch), .bank = at(Channel::bank)};
}

FlightSample FlightRun::Sample(double time) const {
    const Eigen::Vector3d air = state.velocity - state.attitude.toRotationMatrix().transpose() * WindAt(time);
    const AirData airData = AirDataOf(air, state.Altitude());
    const Eigen::Vector3d rates = state.rates * DegreesPerRadian;
    const AutopilotFacts::SettingsBlock settings = PanelSettings();
    return {.time = time,
            .pitch = host.Variable(PitchAttitudeToken),
            .bank = host.Variable(BankAngleToken),
            .heading = host.Variable(GyroHeadingToken),
            .pitchSetpoint = static_cast<double>(-(settings.pitchSetting / 2)),
            .bankSetpoint = static_cast<double>(settings.bankSetting / 2),
            .heldHeading = host.Variable(HeldHeadingToken),
            .commands = commands,
            .surfaces = {state.surfaces.elevator * DegreesPerRadian, state.surfaces.aileron * DegreesPerRadian,
                         state.surfaces.rudder * DegreesPerRadian},
            .altitude = state.Altitude(),
            .airspeed = air.norm() / FeetPerSecondPerKnot,
            .engaged = host.Variable(AutopilotStateToken) == 1.0,
            .vacuum = host.Variable(VacuumToken),
            .alpha = airData.alpha * DegreesPerRadian,
            .beta = airData.beta * DegreesPerRadian,
            .rollRate = rates.x(),
            .pitchRate = rates.y(),
            .yawRate = rates.z(),
            .verticalSpeed = -(state.attitude * state.velocity).z() * 60.0,
            .injected = Injected(time),
            .events = events};
}

FlightRun::FlightRun(const Scenario& scenario, const AircraftFigures& aircraft, const Trim& trim,
                     const PanelWatcher& watcher)
    : scenario(scenario),
      aircraft(aircraft),
      trim(trim),
      watcher(watcher),
      state(StartState()),
      gyro(scenario.autopilot.gyroOffset) {
    SetTurbulence(scenario.turbulence);
}

void FlightRun::SetTurbulence(const std::optional<TurbulenceSetup>& setup) {
    turbulence.reset();
    turbulenceWind = Eigen::Vector3d::Zero();
    if (setup) {
        const double altitude = scenario.aircraft.altitude.value_or(CruiseAltitude);
        turbulence.emplace(setup->seed, setup->level ? DrydenIntensity(*setup->level, altitude) : setup->intensity,
                           setup->scaleLength);
        turbulenceWind = AlongTrack(state, turbulence->Next(0.0, state.velocity.norm()));
    }
}

double FlightRun::Time() const {
    return static_cast<double>(step) * ModelStep;
}

FlightSample FlightRun::SampleNow() {
    const double time = Time();
    events.clear();
    ApplyDue(time);
    return Sample(time);
}

void FlightRun::Step() {
    state = Advanced(aircraft, state, ModelInputs(Time()));
    if (turbulence) {
        turbulenceWind = AlongTrack(state, turbulence->Next(ModelStep, state.velocity.norm()));
    }
    gyro.Show(host, state);
    ++step;
    AdvancePanel(Milliseconds(static_cast<double>(step) * ModelStep));
    TakeEvents();
}

FlightRecord FlightRun::Fly() {
    FlightRecord record{.trim = trim, .responseFrom = ResponseFrom(scenario), .samples = {}};
    const long steps = std::lround(scenario.duration / ModelStep);
    record.samples.reserve(static_cast<size_t>(steps) + 1);
    for (;;) {
        record.samples.push_back(SampleNow());
        if (step == steps) {
            break;
        }
        Step();
    }
    host.Kill();
    TakeEvents();
    return record;
}

}  // namespace loop
