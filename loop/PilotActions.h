#pragma once

#include <string>

#include "autopilot/HostFacts.h"
#include "host/PanelHost.h"
#include "loop/Scenario.h"

namespace loop {

// Does what the action says on the installed autopilot, by the clicks a
// pilot would make (each knob and drum click steps its setting by one, the
// RUD knob's the held heading by a degree), and sets the suction and engine
// values; returns what was done, as the CSV's events column shows it
// ("heldHeading=120;autopilot=off"), empty if nothing.
std::string Perform(PanelHost& host, const PilotAction& action);

// The five settings as the panel holds them now, in the shared block the
// gauge opened.
AutopilotFacts::SettingsBlock PanelSettings();

}  // namespace loop
