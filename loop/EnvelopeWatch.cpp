#include "loop/EnvelopeWatch.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "flight/Atmosphere.h"

namespace loop {

using namespace flight;

EnvelopeLimits ModelEnvelope(const AircraftFigures& aircraft, double altitude) {
    EnvelopeLimits limits;
    const Coefficients& c = aircraft.coefficients;
    const double mostLift = c.cL0 + c.cLAlpha * limits.highestAlpha / DegreesPerRadian;
    const double stall = std::sqrt(2.0 * aircraft.weight / (StandardDensity(altitude) * aircraft.wingArea * mostLift));
    limits.lowestAirspeed = 1.2 * stall / FeetPerSecondPerKnot;
    return limits;
}

namespace {

struct Bound {
    bool outside;
    const char* format;
    double value;
    double limit;
};

std::array<Bound, 5> Bounds(const FlightSample& s, const EnvelopeLimits& limits) {
    return {{{s.airspeed < limits.lowestAirspeed, "airspeed %.1f kt below %.1f", s.airspeed, limits.lowestAirspeed},
             {s.alpha > limits.highestAlpha, "angle of attack %.1f above %.1f", s.alpha, limits.highestAlpha},
             {s.alpha < limits.lowestAlpha, "angle of attack %.1f below %.1f", s.alpha, limits.lowestAlpha},
             {std::abs(s.beta) > limits.largestSideslip, "sideslip %.1f beyond %.1f", s.beta, limits.largestSideslip},
             {std::abs(s.pitch) > limits.steepestPitch, "pitch %.1f beyond %.1f: bank and heading degenerate", s.pitch,
              limits.steepestPitch}}};
}

}  // namespace

std::vector<EnvelopeExit> EnvelopeExits(const FlightRecord& record, const EnvelopeLimits& limits) {
    std::vector<EnvelopeExit> exits;
    std::array<bool, 5> wasOutside{};
    for (const FlightSample& sample : record.samples) {
        const std::array<Bound, 5> bounds = Bounds(sample, limits);
        for (size_t i = 0; i < bounds.size(); ++i) {
            if (bounds[i].outside && !wasOutside[i]) {
                char text[96];
                std::snprintf(text, sizeof text, bounds[i].format, bounds[i].value, bounds[i].limit);
                exits.push_back({sample.time, text});
            }
            wasOutside[i] = bounds[i].outside;
        }
    }
    return exits;
}

bool OutsideFrom(const FlightRecord& record, const EnvelopeLimits& limits, double from) {
    for (const FlightSample& sample : record.samples) {
        if (sample.time < from) {
            continue;
        }
        for (const Bound& bound : Bounds(sample, limits)) {
            if (bound.outside) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace loop
