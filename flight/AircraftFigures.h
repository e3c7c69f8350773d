#pragma once

// The published figures of a four-seat light aircraft (flight/README.md
// names the source of each), in the units of their sources: feet, slugs,
// pounds, seconds; angles and coefficients per radian.
namespace flight {

inline constexpr double StandardGravity = 32.174;  // ft/s^2
inline constexpr double DegreesPerRadian = 57.29577951308232;
inline constexpr double FeetPerSecondPerKnot = 1.6878098571;

// The three control surfaces, in radians with the aerodynamic data's signs:
// elevator trailing edge down, aileron right wing down (left trailing edge
// down, right up; the mean of the two), rudder trailing edge left.
struct Surfaces {
    double elevator = 0.0;
    double aileron = 0.0;
    double rudder = 0.0;
    bool operator==(const Surfaces&) const = default;
};

// How far a surface moves from neutral, each way, in radians: lowest is the
// negative stop, highest the positive one.
struct Travel {
    double lowest;
    double highest;
};

struct SurfaceTravel {
    Travel elevator;
    Travel aileron;
    Travel rudder;
};

// Non-dimensional coefficients; rates enter as p b/2V, q c/2V, r b/2V and
// alphaDot c/2V.
struct Coefficients {
    double cL0, cLAlpha, cLAlphaDot, cLQ, cLElevator;
    double cD0, inducedDrag, cDElevator;  // CD = cD0 + inducedDrag CL^2 + cDElevator |elevator|
    double cYBeta, cYP, cYR, cYAileron, cYRudder;
    double clBeta, clP, clAileron, clRudder;
    // Clr is given at two angles of attack; in between and beyond it is
    // taken on the straight line through both.
    double clRAtZeroAlpha, clRAtSecondAlpha, secondAlpha;
    double cm0, cmAlpha, cmAlphaDot, cmQ, cmElevator;
    double cnBeta, cnP, cnR, cnAileron, cnRudder;
};

struct AircraftFigures {
    double wingArea;  // ft^2
    double span;      // ft
    double chord;     // ft, mean aerodynamic chord
    double weight;    // lb
    double ixx, iyy, izz;  // slug ft^2, Ixz taken as 0
    SurfaceTravel travel;
    Coefficients coefficients;

    double Mass() const { return weight / StandardGravity; }
};

const AircraftFigures& LightAircraft();

// The cruise condition of the published data: 4,000 ft in the standard
// atmosphere, 110 knots true airspeed, straight and level.
inline constexpr double CruiseAltitude = 4000.0;                       // ft
inline constexpr double CruiseAirspeed = 110.0 * FeetPerSecondPerKnot;  // ft/s

// How fast a surface follows its command: the time constant of a
// first-order lag, in seconds.
inline constexpr double ActuatorTimeConstant = 0.1;

Surfaces ClampedToTravel(const Surfaces& surfaces, const SurfaceTravel& travel);

}  // namespace flight
