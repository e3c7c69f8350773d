#include "flight/Aerodynamics.h"

#include <cmath>

namespace flight {

namespace {

struct ForceCoefficients {
    double lift, drag, side;
};

// Rates made non-dimensional: p b/2V, q c/2V, r b/2V, alphaDot c/2V.
struct ReducedRates {
    double p, q, r, alphaDot;
};

ReducedRates Reduced(const AircraftFigures& aircraft, const AirData& air, const Eigen::Vector3d& rates,
                     double alphaDot) {
    if (air.airspeed <= 0.0) {
        return {};
    }
    const double lateral = aircraft.span / (2.0 * air.airspeed);
    const double longitudinal = aircraft.chord / (2.0 * air.airspeed);
    return {rates.x() * lateral, rates.y() * longitudinal, rates.z() * lateral, alphaDot * longitudinal};
}

ForceCoefficients ForceCoefficientsOf(const Coefficients& c, const AirData& air, const ReducedRates& hat,
                                      const Surfaces& s) {
    const double lift = c.cL0 + c.cLAlpha * air.alpha + c.cLAlphaDot * hat.alphaDot + c.cLQ * hat.q +
                        c.cLElevator * s.elevator;
    const double drag = c.cD0 + c.inducedDrag * lift * lift + c.cDElevator * std::abs(s.elevator);
    const double side = c.cYBeta * air.beta + c.cYP * hat.p + c.cYR * hat.r + c.cYAileron * s.aileron +
                        c.cYRudder * s.rudder;
    return {lift, drag, side};
}

double RollDampingOfYawRate(const Coefficients& c, double alpha) {
    return c.clRAtZeroAlpha + (c.clRAtSecondAlpha - c.clRAtZeroAlpha) * alpha / c.secondAlpha;
}

Eigen::Vector3d MomentCoefficients(const Coefficients& c, const AirData& air, const ReducedRates& hat,
                                   const Surfaces& s) {
    const double roll = c.clBeta * air.beta + c.clP * hat.p + RollDampingOfYawRate(c, air.alpha) * hat.r +
                        c.clAileron * s.aileron + c.clRudder * s.rudder;
    const double pitch = c.cm0 + c.cmAlpha * air.alpha + c.cmAlphaDot * hat.alphaDot + c.cmQ * hat.q +
                         c.cmElevator * s.elevator;
    const double yaw = c.cnBeta * air.beta + c.cnP * hat.p + c.cnR * hat.r + c.cnAileron * s.aileron +
                       c.cnRudder * s.rudder;
    return {roll, pitch, yaw};
}

// Drag along the air's velocity backwards, lift square to it in the plane
// of symmetry upwards, the side force along the wind axes' y.
Eigen::Vector3d BodyForce(const ForceCoefficients& coefficients, const AirData& air) {
    const double ca = std::cos(air.alpha), sa = std::sin(air.alpha);
    const double cb = std::cos(air.beta), sb = std::sin(air.beta);
    const Eigen::Vector3d alongWind(ca * cb, sb, sa * cb);
    const Eigen::Vector3d sideWind(-ca * sb, cb, -sa * sb);
    const Eigen::Vector3d downWind(-sa, 0.0, ca);
    return -coefficients.drag * alongWind + coefficients.side * sideWind - coefficients.lift * downWind;
}

}  // namespace

Loads AerodynamicLoads(const AircraftFigures& aircraft, const AirData& air, const Eigen::Vector3d& rates,
                       double alphaDot, const Surfaces& surfaces) {
    const Coefficients& c = aircraft.coefficients;
    const ReducedRates hat = Reduced(aircraft, air, rates, alphaDot);
    const double qs = air.dynamicPressure * aircraft.wingArea;
    const Eigen::Vector3d moment = MomentCoefficients(c, air, hat, surfaces);
    return {.force = qs * BodyForce(ForceCoefficientsOf(c, air, hat, surfaces), air),
            .moment = qs * Eigen::Vector3d(aircraft.span * moment.x(), aircraft.chord * moment.y(),
                                           aircraft.span * moment.z())};
}

}  // namespace flight
