#pragma once

#include <Eigen/Geometry>

#include "flight/AircraftFigures.h"

namespace flight {

// The rigid aircraft over a flat, non-turning earth with north-east-down
// axes; body axes forward, right wing, down.
struct AircraftState {
    Eigen::Vector3d position = Eigen::Vector3d::Zero();   // ft: north, east, down (down = -altitude)
    Eigen::Vector3d velocity = Eigen::Vector3d::Zero();   // ft/s over the ground, body axes
    Eigen::Quaterniond attitude = Eigen::Quaterniond::Identity();  // turns body axes into north-east-down
    Eigen::Vector3d rates = Eigen::Vector3d::Zero();      // rad/s, body axes: roll, pitch, yaw
    Surfaces surfaces;                                    // rad, where the surfaces are now

    double Altitude() const { return -position.z(); }
};

// What moves the aircraft besides its own state, held over a step.
struct FlightInputs {
    Surfaces commanded;   // rad; the actuators aim at these within the travel
    double thrust = 0.0;  // lb along the body x axis, through the centre of gravity
    Eigen::Vector3d wind = Eigen::Vector3d::Zero();  // ft/s, north-east-down: the air's own motion
};

}  // namespace flight
