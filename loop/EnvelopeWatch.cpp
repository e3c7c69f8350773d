#include "loop/EnvelopeWatch.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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
    const char* format;  // "%s" for the value, "%.1f" for the limit
    double value;
    double limit;
};

// The value with as many decimals as it takes to differ from the limit in
// print: -5.04 is "-5.04 below -5.0", not "-5.0 below -5.0". Magnitudes are
// compared, as a sideslip of -15.02 is beyond a limit of 15.
std::string Beyond(double value, double limit) {
    char shown[48];
    char magnitude[48];
    char bound[48];
    for (int decimals = 1;; ++decimals) {
        std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
        std::snprintf(magnitude, sizeof magnitude, "%.*f", decimals, std::abs(value));
        std::snprintf(bound, sizeof bound, "%.*f", decimals, std::abs(limit));
        if (std::strcmp(magnitude, bound) != 0 || decimals == 6) {
            return shown;
        }
    }
}

std::array<Bound, 5> Bounds(const FlightSample& s, const EnvelopeLimits& limits) {
    return {{{s.airspeed < limits.lowestAirspeed, "airspeed %s kt below %.1f", s.airspeed, limits.lowestAirspeed},
             {s.alpha > limits.highestAlpha, "angle of attack %s above %.1f", s.alpha, limits.highestAlpha},
             {s.alpha < limits.lowestAlpha, "angle of attack %s below %.1f", s.alpha, limits.lowestAlpha},
             {std::abs(s.beta) > limits.largestSideslip, "sideslip %s beyond %.1f", s.beta, limits.largestSideslip},
             {std::abs(s.pitch) > limits.steepestPitch, "pitch %s beyond %.1f: bank and heading degenerate", s.pitch,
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
                std::snprintf(text, sizeof text, bounds[i].format, Beyond(bounds[i].value, bounds[i].limit).c_str(),
                              bounds[i].limit);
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
