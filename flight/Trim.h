#pragma once

#include <optional>

#include "flight/AircraftState.h"

namespace flight {

// Straight and level flight, wings level, heading north, no wind: the angle
// of attack (equal to the pitch attitude), elevator and thrust that leave no
// acceleration, with aileron and rudder neutral.
struct Trim {
    double alpha = 0.0;     // rad
    double elevator = 0.0;  // rad
    double thrust = 0.0;    // lb
    AircraftState state;    // at the trim, the surfaces already there
    FlightInputs inputs;    // the surfaces commanded to the trim, the thrust set
};

// Empty if no trim within the elevator's travel is found.
std::optional<Trim> TrimmedLevel(const AircraftFigures& aircraft, double altitude, double airspeed);

}  // namespace flight
