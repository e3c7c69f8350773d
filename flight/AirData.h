#pragma once

#include <Eigen/Core>

namespace flight {

// The air as the wing meets it.
struct AirData {
    double airspeed = 0.0;         // ft/s, true
    double alpha = 0.0;            // rad, angle of attack
    double beta = 0.0;             // rad, sideslip, positive with the air coming from the right
    double dynamicPressure = 0.0;  // lb/ft^2
};

// From the air's velocity relative to the aircraft in body axes (ground
// velocity less wind) at an altitude in feet.
AirData AirDataOf(const Eigen::Vector3d& airVelocity, double altitude);

}  // namespace flight
