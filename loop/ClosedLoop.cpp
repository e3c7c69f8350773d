#include "loop/ClosedLoop.h"

#include "flight/AircraftFigures.h"
#include "flight/Trim.h"
#include "loop/FlightRun.h"

namespace loop {

using namespace flight;

AircraftFigures AircraftOf(const AircraftVariant& variant) {
    AircraftFigures aircraft = variant.figures.value_or(LightAircraft());
    aircraft.coefficients.cmAlpha = variant.pitchStiffness.value_or(aircraft.coefficients.cmAlpha);
    aircraft.coefficients.clP = variant.rollDamping.value_or(aircraft.coefficients.clP);
    return aircraft;
}

std::optional<FlightRecord> Fly(const Scenario& scenario, std::string* error, const PanelWatcher& watcher) {
    const AircraftFigures aircraft = AircraftOf(scenario.aircraft);
    const double airspeed = scenario.aircraft.airspeed.value_or(CruiseAirspeed / FeetPerSecondPerKnot);
    const double altitude = scenario.aircraft.altitude.value_or(CruiseAltitude);
    const std::optional<Trim> trim = TrimmedLevel(aircraft, altitude, airspeed * FeetPerSecondPerKnot);
    if (!trim) {
        *error = "the aircraft cannot be trimmed at cruise";
        return std::nullopt;
    }
    FlightRun run(scenario, aircraft, *trim, watcher);
    if (!run.Prepare(error)) {
        return std::nullopt;
    }
    FlightRecord record = run.Fly();
    if (!run.HostErrors().empty()) {
        *error = "the host: " + run.HostErrors().front();
        return std::nullopt;
    }
    return record;
}

}  // namespace loop
