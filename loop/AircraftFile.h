#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flight/AircraftFigures.h"
#include "loop/Scenario.h"

namespace loop {

// An aircraft as a user describes it in a file (flight/README.md lists the
// fields): its figures, the cruise it is trimmed and flown at, and what its
// engine and vacuum pump show the autopilot.
struct AircraftDescription {
    std::string name;
    flight::AircraftFigures figures;
    double altitude = flight::CruiseAltitude;                        // ft
    double airspeed = flight::CruiseAirspeed / flight::FeetPerSecondPerKnot;  // knots, true
    double engineValue = 2100.0;  // the largest engine value the autopilot reads
    double suction = 5.0;         // inHg
};

// Every field is required: a file that is not TOML, lacks a field, has one
// this format lacks, of the wrong type or out of its range is refused with
// the file, the line and the key.
std::optional<AircraftDescription> ParseAircraft(std::string_view text, const std::string& sourceName,
                                                 std::string* error);
std::optional<AircraftDescription> ReadAircraft(const std::string& path, std::string* error);

// The scenario flown by this aircraft: its figures and cruise, and its
// engine value and suction from the start.
Scenario FlownBy(Scenario scenario, const AircraftDescription& aircraft);

}  // namespace loop
