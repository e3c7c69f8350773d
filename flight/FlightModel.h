#pragma once

#include "flight/AircraftState.h"

namespace flight {

// The model's fixed step, in seconds.
inline constexpr double ModelStep = 1.0 / 120.0;

// The state one step later: classical fourth-order Runge-Kutta with the
// inputs held over the step, the quaternion brought back to unit length.
AircraftState Advanced(const AircraftFigures& aircraft, const AircraftState& state, const FlightInputs& inputs,
                       double step = ModelStep);

}  // namespace flight
