#include "flight/AirData.h"

#include <algorithm>
#include <cmath>

#include "flight/Atmosphere.h"

namespace flight {

AirData AirDataOf(const Eigen::Vector3d& airVelocity, double altitude) {
    const double airspeed = airVelocity.norm();
    const double sinBeta = airspeed > 0.0 ? std::clamp(airVelocity.y() / airspeed, -1.0, 1.0) : 0.0;
    return {.airspeed = airspeed,
            .alpha = std::atan2(airVelocity.z(), airVelocity.x()),
            .beta = std::asin(sinBeta),
            .dynamicPressure = 0.5 * StandardDensity(altitude) * airspeed * airspeed};
}

}  // namespace flight
