#pragma once

#include <Eigen/Geometry>

namespace flight {

// Euler angles in the usual order (yaw, then pitch, then roll), radians:
// roll positive right wing down, pitch positive nose up, yaw positive nose
// right from north.
struct EulerAngles {
    double roll = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
};

EulerAngles EulerOf(const Eigen::Quaterniond& attitude);
Eigen::Quaterniond AttitudeFrom(const EulerAngles& angles);

}  // namespace flight
