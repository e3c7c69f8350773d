#pragma once

#include <functional>
#include <optional>
#include <string>

#include "loop/FlightRecord.h"
#include "loop/Scenario.h"
#include "host/PanelHost.h"

namespace loop {

// Runs after each panel update, with the host and the simulated time in
// seconds: the bench draws the face there, or a whole panel around it.
using PanelWatcher = std::function<void(PanelHost& host, double time)>;

// Flies a scenario: the light aircraft trimmed at cruise, the autopilot
// loaded, its settings in the shared block and installed in a fresh host.
// Model and host clock advance together in model steps of 1/120 s; the
// host's 55 ms timer fires within them at its own milliseconds, and panel
// updates come at the scenario's rate. Each step the host's variables are
// written from the model and the commands the autopilot sent move the
// surfaces. Empty, with the reason, if the gauge cannot be loaded or the
// aircraft not trimmed. Stops the stand-in's timers and resets it first:
// one flight at a time in a process.
// The light aircraft's figures with the variant's changes.
flight::AircraftFigures AircraftOf(const AircraftVariant& variant);

std::optional<FlightRecord> Fly(const Scenario& scenario, std::string* error, const PanelWatcher& watcher = {});

}  // namespace loop
