#include "flight/EquationsOfMotion.h"

#include <cmath>

#include "flight/Aerodynamics.h"

namespace flight {

namespace {

enum Slot { PositionSlot = 0, VelocitySlot = 3, AttitudeSlot = 6, RatesSlot = 10, SurfacesSlot = 13 };

Eigen::Vector3d SurfaceVector(const Surfaces& s) {
    return {s.elevator, s.aileron, s.rudder};
}

StateVector Derivative(const Eigen::Vector3d& positionRate, const Eigen::Vector3d& acceleration,
                       const Eigen::Quaterniond& attitudeRate, const Eigen::Vector3d& angularAcceleration,
                       const Eigen::Vector3d& surfaceRates) {
    StateVector derivative;
    derivative << positionRate, acceleration, attitudeRate.w(), attitudeRate.x(), attitudeRate.y(),
        attitudeRate.z(), angularAcceleration, surfaceRates;
    return derivative;
}

// Everything but alphaDot follows from the state; the lift and pitching
// moment depend on alphaDot, which in turn follows from the accelerations.
struct BodyAccelerations {
    Eigen::Vector3d linear;   // ft/s^2, body axes, of the ground velocity
    Eigen::Vector3d angular;  // rad/s^2
};

BodyAccelerations Accelerations(const AircraftFigures& aircraft, const AircraftState& state,
                                const FlightInputs& inputs, const AirData& air, double alphaDot) {
    const Loads aero = AerodynamicLoads(aircraft, air, state.rates, alphaDot, state.surfaces);
    const Eigen::Matrix3d toBody = state.attitude.normalized().toRotationMatrix().transpose();
    const double mass = aircraft.Mass();
    const Eigen::Vector3d force =
        aero.force + Eigen::Vector3d(inputs.thrust, 0.0, 0.0) + toBody * Eigen::Vector3d(0.0, 0.0, aircraft.weight);
    const Eigen::Vector3d& w = state.rates;
    const Eigen::Vector3d inertia(aircraft.ixx, aircraft.iyy, aircraft.izz);
    const Eigen::Vector3d angularMomentum = inertia.cwiseProduct(w);
    return {force / mass - w.cross(state.velocity), (aero.moment - w.cross(angularMomentum)).cwiseQuotient(inertia)};
}

// alphaDot = (u dw/dt - w du/dt) / (u^2 + w^2) of the air's velocity, and the
// accelerations are linear in alphaDot: solve for it from two evaluations.
BodyAccelerations WithAlphaDot(const AircraftFigures& aircraft, const AircraftState& state,
                               const FlightInputs& inputs, const Eigen::Vector3d& airVelocity, const AirData& air) {
    const BodyAccelerations at0 = Accelerations(aircraft, state, inputs, air, 0.0);
    const double planeSpeedSquared = airVelocity.x() * airVelocity.x() + airVelocity.z() * airVelocity.z();
    if (planeSpeedSquared < 1.0) {
        return at0;
    }
    const BodyAccelerations at1 = Accelerations(aircraft, state, inputs, air, 1.0);
    // The wind is steady in earth axes: in body axes it turns against the body.
    const Eigen::Vector3d windTurn = state.rates.cross(airVelocity - state.velocity);
    const auto alphaRate = [&](const Eigen::Vector3d& acceleration) {
        const Eigen::Vector3d airAcceleration = acceleration - windTurn;
        return (airVelocity.x() * airAcceleration.z() - airVelocity.z() * airAcceleration.x()) / planeSpeedSquared;
    };
    const double free = alphaRate(at0.linear);
    const double slope = alphaRate(at1.linear) - free;
    const double alphaDot = free / (1.0 - slope);
    return {at0.linear + (at1.linear - at0.linear) * alphaDot, at0.angular + (at1.angular - at0.angular) * alphaDot};
}

}  // namespace

StateVector Packed(const AircraftState& state) {
    StateVector vector;
    const Eigen::Quaterniond& q = state.attitude;
    vector << state.position, state.velocity, q.w(), q.x(), q.y(), q.z(), state.rates, SurfaceVector(state.surfaces);
    return vector;
}

AircraftState Unpacked(const StateVector& vector) {
    AircraftState state;
    state.position = vector.segment<3>(PositionSlot);
    state.velocity = vector.segment<3>(VelocitySlot);
    state.attitude = Eigen::Quaterniond(vector(AttitudeSlot), vector(AttitudeSlot + 1), vector(AttitudeSlot + 2),
                                        vector(AttitudeSlot + 3));
    state.rates = vector.segment<3>(RatesSlot);
    state.surfaces = {vector(SurfacesSlot), vector(SurfacesSlot + 1), vector(SurfacesSlot + 2)};
    return state;
}

StateVector StateDerivative(const AircraftFigures& aircraft, const AircraftState& state, const FlightInputs& inputs) {
    // Inside a step the integrator's quaternion drifts off unit length.
    const Eigen::Matrix3d toEarth = state.attitude.normalized().toRotationMatrix();
    const Eigen::Vector3d airVelocity = state.velocity - toEarth.transpose() * inputs.wind;
    const AirData air = AirDataOf(airVelocity, state.Altitude());
    const BodyAccelerations accelerations = WithAlphaDot(aircraft, state, inputs, airVelocity, air);
    const Eigen::Quaterniond attitudeRate =
        state.attitude * Eigen::Quaterniond(0.0, 0.5 * state.rates.x(), 0.5 * state.rates.y(), 0.5 * state.rates.z());
    const Surfaces target = ClampedToTravel(inputs.commanded, aircraft.travel);
    const Eigen::Vector3d surfaceRates =
        (SurfaceVector(target) - SurfaceVector(state.surfaces)) / ActuatorTimeConstant;
    return Derivative(toEarth * state.velocity, accelerations.linear, attitudeRate, accelerations.angular,
                      surfaceRates);
}

}  // namespace flight
