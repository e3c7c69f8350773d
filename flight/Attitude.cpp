#include "flight/Attitude.h"

#include <algorithm>
#include <cmath>

namespace flight {

EulerAngles EulerOf(const Eigen::Quaterniond& attitude) {
    const Eigen::Quaterniond q = attitude.normalized();
    const double w = q.w(), x = q.x(), y = q.y(), z = q.z();
    // Clamped: rounding can carry the sine a hair past 1 at the vertical.
    const double sinPitch = std::clamp(2.0 * (w * y - z * x), -1.0, 1.0);
    return {.roll = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y)),
            .pitch = std::asin(sinPitch),
            .yaw = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z))};
}

Eigen::Quaterniond AttitudeFrom(const EulerAngles& angles) {
    return Eigen::Quaterniond(Eigen::AngleAxisd(angles.yaw, Eigen::Vector3d::UnitZ()) *
                              Eigen::AngleAxisd(angles.pitch, Eigen::Vector3d::UnitY()) *
                              Eigen::AngleAxisd(angles.roll, Eigen::Vector3d::UnitX()));
}

}  // namespace flight
