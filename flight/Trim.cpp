#include "flight/Trim.h"

#include <Eigen/Dense>
#include <cmath>

#include "flight/Attitude.h"
#include "flight/EquationsOfMotion.h"

namespace flight {

namespace {

// The unknowns: angle of attack, elevator, thrust.
using Unknowns = Eigen::Vector3d;

Trim TrimFor(const Unknowns& x, double altitude, double airspeed) {
    Trim trim;
    trim.alpha = x(0);
    trim.elevator = x(1);
    trim.thrust = x(2);
    trim.state.position = {0.0, 0.0, -altitude};
    trim.state.velocity = {airspeed * std::cos(trim.alpha), 0.0, airspeed * std::sin(trim.alpha)};
    trim.state.attitude = AttitudeFrom({.pitch = trim.alpha});
    trim.state.surfaces = {.elevator = trim.elevator};
    trim.inputs.commanded = trim.state.surfaces;
    trim.inputs.thrust = trim.thrust;
    return trim;
}

// The accelerations that level flight must not have: forward, downward
// and in pitch (the others are zero by symmetry).
Eigen::Vector3d Residual(const AircraftFigures& aircraft, const Unknowns& x, double altitude, double airspeed) {
    const Trim trim = TrimFor(x, altitude, airspeed);
    const StateVector derivative = StateDerivative(aircraft, trim.state, trim.inputs);
    return {derivative(3), derivative(5), derivative(11)};
}

}  // namespace

std::optional<Trim> TrimmedLevel(const AircraftFigures& aircraft, double altitude, double airspeed) {
    Unknowns x(0.05, 0.0, 0.1 * aircraft.weight);
    const Unknowns increments(1e-7, 1e-7, 1e-4);
    for (int iteration = 0; iteration < 50; ++iteration) {
        const Eigen::Vector3d residual = Residual(aircraft, x, altitude, airspeed);
        if (residual.norm() < 1e-10) {
            const bool withinTravel = x(1) >= aircraft.travel.elevator.lowest && x(1) <= aircraft.travel.elevator.highest;
            return withinTravel ? std::optional(TrimFor(x, altitude, airspeed)) : std::nullopt;
        }
        Eigen::Matrix3d jacobian;
        for (int i = 0; i < 3; ++i) {
            Unknowns moved = x;
            moved(i) += increments(i);
            jacobian.col(i) = (Residual(aircraft, moved, altitude, airspeed) - residual) / increments(i);
        }
        x -= jacobian.fullPivLu().solve(residual);
    }
    return std::nullopt;
}

}  // namespace flight
