#pragma once

#include <Eigen/Core>

#include "flight/AircraftState.h"

namespace flight {

// The state as one vector, for the integrator and the linearisation:
// position (3), body velocity (3), attitude quaternion w x y z (4), body
// rates (3), surfaces elevator aileron rudder (3).
using StateVector = Eigen::Matrix<double, 16, 1>;

StateVector Packed(const AircraftState& state);
AircraftState Unpacked(const StateVector& vector);

// The time derivative of the packed state: Newton and Euler's equations of
// the rigid body under aerodynamic loads, thrust and gravity; the
// quaternion's kinematics; the actuators' first-order lag towards their
// commands within the travel.
StateVector StateDerivative(const AircraftFigures& aircraft, const AircraftState& state, const FlightInputs& inputs);

}  // namespace flight
