#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "loop/ClosedLoop.h"

// What the closed-loop tests share: a cruise flight to start from, an upset
// to recover from, and the flight flown.
namespace loop::testing {

using namespace flight;

// Level at cruise, heading 090 held, every setting 0, the autopilot engaged
// after one second; suction 5 and one engine at 2100 (the defaults).
inline Scenario CruiseFlight(double duration) {
    Scenario scenario;
    scenario.duration = duration;
    scenario.start.heading = 90.0;
    scenario.autopilot.heldHeading = 90.0;
    scenario.autopilot.engageTime = 1.0;
    return scenario;
}

// Nose up, left wing down and off the held heading to the right, within the
// heading channel's 5-degree clamp.
inline Upset ModerateUpset(double time) {
    return {.time = time, .pitch = 8.0, .bank = 20.0, .heading = 94.0};
}

inline FlightRecord Flown(const Scenario& scenario) {
    std::string error;
    std::optional<FlightRecord> record = Fly(scenario, &error);
    if (!record) {
        throw std::runtime_error("the flight failed: " + error);
    }
    return *record;
}

// The mean of a sample's value over the samples from a time on.
template <typename Value>
double MeanFrom(const FlightRecord& record, double from, Value value) {
    double sum = 0.0;
    int count = 0;
    for (const FlightSample& sample : record.samples) {
        if (sample.time >= from) {
            sum += value(sample);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

}  // namespace loop::testing
