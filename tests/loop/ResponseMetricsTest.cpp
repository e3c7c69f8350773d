#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "loop/ResponseMetrics.h"

namespace flight {
namespace {

// An error signal sampled at 120 per second from 0 to 60 s.
std::vector<TimedError> Signal(const std::function<double(double)>& error) {
    std::vector<TimedError> samples;
    for (int i = 0; i <= 7200; ++i) {
        const double time = i / 120.0;
        samples.push_back({time, error(time)});
    }
    return samples;
}

// A decay from 10 degrees at t = 10 with a time constant of 2 s.
double Decay(double t) {
    return t < 10.0 ? 0.0 : 10.0 * std::exp(-(t - 10.0) / 2.0);
}

TEST(ResponseMetrics, ADecayWithoutOvershoot) {
    const AxisResponse response = MeasureAxis(Signal(Decay), 10.0);
    EXPECT_EQ(response.peakError, 10.0);
    ASSERT_TRUE(response.settlingTime.has_value());
    // Within 1 degree once 10 e^(-t/2) <= 1: t = 2 ln 10.
    EXPECT_NEAR(*response.settlingTime, 2.0 * std::log(10.0), 1.0 / 120.0);
    EXPECT_EQ(response.overshoot, 0.0);
    EXPECT_NEAR(response.steadyStateError, 0.0, 1e-8);
}

TEST(ResponseMetrics, AnOvershootOnTheOtherSideAfterThePeak) {
    // From -8 through 0 to +3, then back.
    const auto swing = [](double t) { return -8.0 * std::exp(-t / 3.0) * std::cos(t * 0.4); };
    const AxisResponse response = MeasureAxis(Signal(swing), 0.0);
    EXPECT_EQ(response.peakError, -8.0);
    double farthest = 0.0;
    for (const TimedError& e : Signal(swing)) {
        farthest = std::max(farthest, e.error);
    }
    EXPECT_GT(farthest, 0.1);
    EXPECT_EQ(response.overshoot, farthest);
}

TEST(ResponseMetrics, AnErrorThatNeverSettlesHasNoSettlingTime) {
    const AxisResponse response = MeasureAxis(Signal([](double t) { return 2.0 + std::sin(t); }), 5.0);
    EXPECT_FALSE(response.settlingTime.has_value());
    // The mean over the last five seconds.
    const double mean = 2.0 + (std::cos(55.0) - std::cos(60.0)) / 5.0;
    EXPECT_NEAR(response.steadyStateError, mean, 0.01);
}

TEST(ResponseMetrics, AnErrorAlwaysWithinTheBandSettlesAtOnce) {
    const AxisResponse response = MeasureAxis(Signal([](double t) { return 0.5 * std::sin(t); }), 5.0);
    EXPECT_EQ(response.settlingTime, 0.0);
}

TEST(ResponseMetrics, WhatCameBeforeTheMomentDoesNotCount) {
    const auto lateDecay = [](double t) { return t < 5.0 ? 50.0 : Decay(t); };
    const AxisResponse response = MeasureAxis(Signal(lateDecay), 10.0);
    EXPECT_EQ(response.peakError, 10.0);
    EXPECT_NEAR(*response.settlingTime, 2.0 * std::log(10.0), 1.0 / 120.0);
}

TEST(ResponseMetrics, HeadingErrorsCrossNorthTheShortWay) {
    FlightRecord record;
    record.responseFrom = 0.0;
    for (int i = 0; i <= 1200; ++i) {
        FlightSample sample;
        sample.time = i / 120.0;
        sample.heldHeading = 2.0;
        sample.heading = i < 600 ? 358.0 : 1.5;  // 4 degrees left of the held heading, then 0.5
        record.samples.push_back(sample);
    }
    const FlightResponse response = MeasureFlight(record);
    EXPECT_EQ(response.heading.peakError, -4.0);
    EXPECT_NEAR(*response.heading.settlingTime, 5.0, 1e-9);
    EXPECT_EQ(response.heading.steadyStateError, -0.5);
    EXPECT_EQ(response.heading.setpoint, 2.0);
}

}  // namespace
}  // namespace flight
