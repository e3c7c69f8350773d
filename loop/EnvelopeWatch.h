#pragma once

#include <string>
#include <vector>

#include "flight/AircraftFigures.h"
#include "loop/FlightRecord.h"

namespace loop {

// Where the linear model and the panel's Euler angles mean what they say.
// The bench's own bounds: the straight lift line is trusted from -5 to 14
// degrees of angle of attack (at 14 it gives a lift coefficient of 1.57,
// about the most a clean wing of the class gives); the airspeed from 1.2
// times the speed at which level flight needs that lift; sideslip within
// 15 degrees; pitch within 75 degrees of level, beyond which the bank and
// heading of the Euler angles swing by up to 180 degrees for small moves.
struct EnvelopeLimits {
    double lowestAlpha = -5.0;  // degrees
    double highestAlpha = 14.0;
    double lowestAirspeed = 0.0;  // knots, true
    double largestSideslip = 15.0;
    double steepestPitch = 75.0;
};

// The limits for the aircraft at an altitude (ft).
EnvelopeLimits ModelEnvelope(const flight::AircraftFigures& aircraft, double altitude);

// A moment the flight left the envelope by one bound.
struct EnvelopeExit {
    double time = 0.0;
    std::string what;  // "airspeed 58.2 kt below 63.5"
};

// Each time a bound is crossed outwards (a bound stays crossed until the
// flight comes back within it).
std::vector<EnvelopeExit> EnvelopeExits(const FlightRecord& record, const EnvelopeLimits& limits);

// Whether the flight was outside any bound at or after a moment: measures
// from then on are of a flight beyond the model's range.
bool OutsideFrom(const FlightRecord& record, const EnvelopeLimits& limits, double from);

}  // namespace loop
