#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flight/AircraftFigures.h"
#include "flight/AircraftState.h"
#include "flight/Trim.h"
#include "flight/Turbulence.h"
#include "loop/ClosedLoop.h"
#include "loop/FlightRecord.h"
#include "loop/PanelMeaning.h"
#include "loop/Scenario.h"
#include "host/PanelHost.h"

namespace loop {

// The moment a flight's response is measured from: the engagement or the
// last upset, whichever came later.
double ResponseFrom(const Scenario& scenario);

// One closed-loop flight, a model step at a time: Fly runs it to the end, a
// live view steps it at its own pace. The scenario is read at every step, so
// that upsets, gusts and inputs appended in time order from the current time
// on take effect as if they had been there from the start.
class FlightRun {
public:
    FlightRun(const Scenario& scenario, const flight::AircraftFigures& aircraft, const flight::Trim& trim, const PanelWatcher& watcher);

    // Stops the stand-in's timers, resets it, loads the autopilot and
    // installs it; false with the reason if it cannot be loaded.
    bool Prepare(std::string* error);
    // Applies what is due at the current time and samples it.
    FlightSample SampleNow();
    // Moves the aircraft and the panel by one model step.
    void Step();
    FlightRecord Fly();

    double Time() const;
    PanelHost& Host() { return host; }
    const ChannelCommands& Commands() const { return commands; }
    const flight::AircraftState& Aircraft() const { return state; }
    // Turbulence from now on, or none; reseeded.
    void SetTurbulence(const std::optional<TurbulenceSetup>& setup);
    const std::vector<std::string>& HostErrors() const { return host.Errors(); }
    // Sees every key event the run takes from the host, in order.
    void WatchEvents(std::function<void(const KeyEventRecord& event)> watcher) { eventWatcher = std::move(watcher); }

private:
    flight::AircraftState StartState() const;
    void ApplyDue(double time);
    // Adds what happened to the current step's events.
    void Note(const std::string& what);
    void ApplyUpset(const Upset& upset);
    void ShowInputs(const PanelInputs& inputs);
    Eigen::Vector3d WindAt(double time) const;
    flight::FlightInputs ModelInputs(double time) const;
    void AdvancePanel(uint64_t toMs);
    void TakeEvents();
    FlightSample Sample(double time) const;
    ChannelCommands Injected(double time) const;

    const Scenario& scenario;
    const flight::AircraftFigures& aircraft;
    const flight::Trim& trim;
    const PanelWatcher& watcher;
    PanelHost host;
    flight::AircraftState state;
    ChannelCommands commands;
    GyroOffset gyro;
    std::function<void(const KeyEventRecord& event)> eventWatcher;
    std::optional<flight::Turbulence> turbulence;
    Eigen::Vector3d turbulenceWind = Eigen::Vector3d::Zero();
    size_t nextUpset = 0;
    size_t nextInputs = 0;
    size_t nextAction = 0;
    std::string events;  // what happened at the current step
    bool engageDone = false;
    bool disengageDone = false;
    long step = 0;
    uint64_t nowMs = 0;
    uint64_t nextUpdate = 1;  // the count of the next panel update; the first came at install
};

}  // namespace loop
