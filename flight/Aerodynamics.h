#pragma once

#include <Eigen/Core>

#include "flight/AirData.h"
#include "flight/AircraftFigures.h"

namespace flight {

// Aerodynamic force (lb) and moment about the centre of gravity (ft lb), in
// body axes.
struct Loads {
    Eigen::Vector3d force = Eigen::Vector3d::Zero();
    Eigen::Vector3d moment = Eigen::Vector3d::Zero();
};

// The linear coefficients at this air data, body rates (rad/s), rate of
// change of the angle of attack (rad/s) and surface positions (rad). Lift
// and drag act across and along the air's velocity, the side force and the
// moments in body axes.
Loads AerodynamicLoads(const AircraftFigures& aircraft, const AirData& air, const Eigen::Vector3d& rates,
                       double alphaDot, const Surfaces& surfaces);

}  // namespace flight
