#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "loop/Oscillation.h"
#include "loop/ResponseMetrics.h"

namespace loop {

using namespace flight;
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


// A limit cycle of 0.4 degree and 3.2 s found once the first 10 s are past;
// a well-damped and a lightly damped answer (damping ratios 0.3 and 0.05)
// pass as dying; so does a swing too small to read.
struct OscillationCase {
    std::string name;
    std::function<double(double)> error;
    std::optional<Oscillation> found;
};

void PrintTo(const OscillationCase& value, std::ostream* out) {
    *out << value.name;
}

class Oscillations : public ::testing::TestWithParam<OscillationCase> {};

TEST_P(Oscillations, AreFoundOnlyWhenTheyDoNotDie) {
    const OscillationCase& c = GetParam();
    const std::optional<Oscillation> found = SustainedOscillation(Signal(c.error), 10.0);
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
        EXPECT_NEAR(found->period, c.found->period, 0.02);
        EXPECT_NEAR(found->amplitude, c.found->amplitude, 0.01);
    }
}

double Damped(double t, double zeta) {
    const double omega = 2.0;
    return 5.0 * std::exp(-zeta * omega * t) * std::cos(omega * std::sqrt(1.0 - zeta * zeta) * t);
}

constexpr double TwoPi = 6.283185307179586;

INSTANTIATE_TEST_SUITE_P(
    ResponseMetrics, Oscillations,
    ::testing::Values(
        OscillationCase{"APlantedLimitCycle", [](double t) { return 1.5 + 0.4 * std::sin(TwoPi * t / 3.2); },
                        Oscillation{.period = 3.2, .amplitude = 0.4}},
        OscillationCase{"ALimitCycleBehindADecay",
                        [](double t) { return 8.0 * std::exp(-t / 2.0) + 0.3 * std::sin(TwoPi * t / 5.0); },
                        Oscillation{.period = 5.0, .amplitude = 0.3}},
        OscillationCase{"AWellDampedAnswer", [](double t) { return Damped(t, 0.3); }, std::nullopt},
        OscillationCase{"ALightlyDampedAnswer", [](double t) { return Damped(t, 0.05); }, std::nullopt},
        OscillationCase{"ASwingTooSmallToRead", [](double t) { return 0.05 * std::sin(TwoPi * t / 2.0); },
                        std::nullopt},
        OscillationCase{"AConstantError", [](double) { return 2.0; }, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ResponseMetrics, RmsAndNinetyFifthPercentileOfASine) {
    // A sine's RMS is its amplitude over root 2; 95 % of its time it is
    // within amplitude sin(0.95 pi/2).
    const AxisResponse response = MeasureAxis(Signal([](double t) { return 2.0 * std::sin(TwoPi * t / 4.0); }), 0.0);
    EXPECT_NEAR(response.rmsError, 2.0 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(response.p95Error, 2.0 * std::sin(0.95 * TwoPi / 4.0), 2e-3);
}

// A held heading stepped from 90 to 100 at 10 s, answered by a second-order
// response (natural frequency 1 rad/s, damping 0.5): 16.3 % overshoot, 10 %
// to 90 % in 1.64 s, within a tenth of the step after 4.7 s.
TEST(ResponseMetrics, AStepOfTheHeldHeading) {
    FlightRecord record;
    for (int i = 0; i <= 60 * 120; ++i) {
        FlightSample sample;
        sample.time = i / 120.0;
        sample.heldHeading = sample.time < 10.0 ? 90.0 : 100.0;
        const double t = sample.time - 10.0;
        const double root = std::sqrt(0.75);
        const double answer =
            t < 0.0 ? 0.0 : 1.0 - std::exp(-0.5 * t) * (std::cos(root * t) + 0.5 / root * std::sin(root * t));
        sample.heading = 90.0 + 10.0 * answer;
        record.samples.push_back(sample);
    }
    const FlightResponse response = MeasureFlight(record);
    ASSERT_EQ(response.steps.size(), 1u);
    const StepResponse& step = response.steps[0];
    EXPECT_STREQ(step.axis, "heading");
    EXPECT_NEAR(step.time, 10.0, 1e-9);
    EXPECT_EQ(step.from, 90.0);
    EXPECT_EQ(step.to, 100.0);
    ASSERT_TRUE(step.riseTime.has_value());
    EXPECT_NEAR(*step.riseTime, 1.64, 0.02);
    EXPECT_NEAR(step.overshoot, 1.63, 0.01);
    ASSERT_TRUE(step.settlingTime.has_value());
    EXPECT_NEAR(*step.settlingTime, 4.72, 0.02);
    EXPECT_NEAR(step.steadyError, 0.0, 1e-3);
}

TEST(ResponseMetrics, AStepAcrossNorthIsTheShortWay) {
    FlightRecord record;
    for (int i = 0; i <= 30 * 120; ++i) {
        FlightSample sample;
        sample.time = i / 120.0;
        sample.heldHeading = sample.time < 5.0 ? 355.0 : 5.0;
        sample.heading = sample.time < 6.0 ? 355.0 : 5.0;
        record.samples.push_back(sample);
    }
    const std::vector<StepResponse> steps = MeasureFlight(record).steps;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].from, 355.0);
    EXPECT_EQ(steps[0].to, 5.0);
    EXPECT_EQ(steps[0].overshoot, 0.0);
    EXPECT_NEAR(*steps[0].settlingTime, 1.0, 1e-6);
}

}  // namespace
}  // namespace loop
