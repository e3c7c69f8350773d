#include "flight/AircraftFigures.h"

#include <algorithm>

namespace flight {

namespace {

constexpr double Radians(double degrees) {
    return degrees / DegreesPerRadian;
}

// The aileron angle of the data is the mean of the two ailerons' opposite
// deflections. At either stop one aileron is 20 degrees up and the other 15
// down, so the mean reaches 17.5 degrees either way.
constexpr double AileronStop = Radians((20.0 + 15.0) / 2.0);

// The JSBSim c172x column where it has a figure; CL0, CLalpha and the induced
// drag factor, which it gives only as tables or not at all, from the UIUC
// linear model.
constexpr AircraftFigures Figures{
    .wingArea = 174.0,
    .span = 35.8,
    .chord = 4.9,
    .weight = 2300.0,
    .ixx = 948.0,
    .iyy = 1346.0,
    .izz = 1967.0,
    .travel = {.elevator = {Radians(-28.0), Radians(23.0)},
               .aileron = {-AileronStop, AileronStop},
               .rudder = {Radians(-16.0), Radians(16.0)}},
    .coefficients = {
        .cL0 = 0.31,
        .cLAlpha = 5.143,
        .cLAlphaDot = 1.7,
        .cLQ = 3.9,
        .cLElevator = 0.347,
        .cD0 = 0.026,
        .inducedDrag = 0.054,
        .cDElevator = 0.06,
        .cYBeta = -0.31,
        .cYP = -0.037,
        .cYR = 0.21,
        .cYAileron = -0.05,
        .cYRudder = 0.098,
        .clBeta = -0.089,
        .clP = -0.47,
        .clAileron = 0.23,
        .clRudder = 0.0147,
        .clRAtZeroAlpha = 0.08,
        .clRAtSecondAlpha = 0.19,
        .secondAlpha = 0.094,
        .cm0 = 0.1,
        .cmAlpha = -1.8,
        .cmAlphaDot = -5.2,
        .cmQ = -12.4,
        .cmElevator = -1.28,
        .cnBeta = 0.065,
        .cnP = -0.03,
        .cnR = -0.099,
        .cnAileron = 0.0053,
        .cnRudder = -0.043,
    },
};

double Clamped(double value, const Travel& travel) {
    return std::clamp(value, travel.lowest, travel.highest);
}

}  // namespace

const AircraftFigures& LightAircraft() {
    return Figures;
}

Surfaces ClampedToTravel(const Surfaces& surfaces, const SurfaceTravel& travel) {
    return {Clamped(surfaces.elevator, travel.elevator), Clamped(surfaces.aileron, travel.aileron),
            Clamped(surfaces.rudder, travel.rudder)};
}

}  // namespace flight
