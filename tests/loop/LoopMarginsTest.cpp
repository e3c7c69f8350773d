#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "flight/FlightModel.h"
#include "loop/LinearLoop.h"
#include "loop/LoopMargins.h"

namespace loop {

using namespace flight;
namespace {

// An integrator behind a dead time, L = K e^(-s tau) / s: the gain falls
// through 1 at K rad/s, where the phase is -90 - K tau; the phase reaches
// -180 at pi / (2 tau), where the gain is K 2 tau / pi. So the phase margin
// is 90 degrees less K tau, the delay margin (pi/2 - K tau) / K and the
// gain margin pi / (2 K tau).
std::vector<FrequencyPoint> DelayedIntegrator(double gain, double delay) {
    std::vector<FrequencyPoint> answer;
    for (int i = 0; i <= 400; ++i) {
        const double w = 0.01 * std::pow(10.0, i / 100.0);
        answer.push_back({w, gain * std::polar(1.0, -w * delay) / std::complex<double>(0.0, w)});
    }
    return answer;
}

TEST(LoopMargins, OfAnIntegratorBehindADeadTime) {
    for (const auto& [gain, delay] : {std::pair{1.0, 0.5}, std::pair{3.0, 0.1}, std::pair{0.5, 1.2}}) {
        const Margins margins = MarginsOf(DelayedIntegrator(gain, delay));
        ASSERT_TRUE(margins.phaseMargin && margins.gainMargin && margins.delayMargin);
        EXPECT_NEAR(*margins.gainCrossover, gain, 0.01 * gain);
        EXPECT_NEAR(*margins.phaseMargin, 90.0 - gain * delay * 180.0 / std::numbers::pi, 0.3);
        EXPECT_NEAR(*margins.delayMargin, (std::numbers::pi / 2.0 - gain * delay) / gain, 0.01);
        EXPECT_NEAR(*margins.phaseCrossover, std::numbers::pi / (2.0 * delay), 0.01 * std::numbers::pi / (2.0 * delay));
        EXPECT_NEAR(*margins.gainMargin, std::numbers::pi / (2.0 * gain * delay), 0.01 * std::numbers::pi / (2.0 * gain * delay));
    }
}

// K / (s (s + 1) (s + 2)) with K = 2: the phase reaches -180 at root 2
// rad/s, where the gain is 2 / 6, a gain margin of 3.
TEST(LoopMargins, OfAThirdOrderLoopWithoutDelay) {
    std::vector<FrequencyPoint> answer;
    for (int i = 0; i <= 400; ++i) {
        const double w = 0.01 * std::pow(10.0, i / 100.0);
        const std::complex<double> s(0.0, w);
        answer.push_back({w, 2.0 / (s * (s + 1.0) * (s + 2.0))});
    }
    const Margins margins = MarginsOf(answer);
    ASSERT_TRUE(margins.gainMargin.has_value());
    EXPECT_NEAR(*margins.phaseCrossover, std::sqrt(2.0), 0.01);
    EXPECT_NEAR(*margins.gainMargin, 3.0, 0.02);
}

// A gain that never reaches 1 leaves no phase margin to speak of.
TEST(LoopMargins, NoCrossingNoMargin) {
    const Margins margins = MarginsOf(DelayedIntegrator(0.001, 0.1));
    EXPECT_FALSE(margins.phaseMargin.has_value());
    EXPECT_FALSE(margins.delayMargin.has_value());
}

std::vector<double> InRadiansPerSecond(const std::vector<double>& hertz) {
    std::vector<double> radians;
    for (const double f : hertz) {
        radians.push_back(2.0 * std::numbers::pi * f);
    }
    return radians;
}

// Relative agreement of two figures the margins give, both present.
void ExpectWithin(const std::optional<double>& measured, const std::optional<double>& linear, double share,
                  const char* name) {
    ASSERT_TRUE(measured.has_value() && linear.has_value()) << name;
    EXPECT_NEAR(*measured, *linear, share * std::abs(*linear)) << name;
}

// The linearised aircraft with the servo law written from its definition
// predicts what sines through the gauge in the host measure: gain margins
// within 5 %, crossovers within 6 %, phase margins within 3 degrees, delay
// margins within 8 %. A fault in the law's gains or signs, the surfaces'
// travel, the loop's timing or the model's derivatives shows as a
// difference. The flight settles a minute first and its sines are small, so
// that the elevator stays on the side of its trim where the loop holds it.
TEST(LoopMargins, MeasuredThroughTheClosedLoopAgreeWithTheLinearisedModel) {
    const std::optional<Trim> trim = TrimmedLevel(LightAircraft(), CruiseAltitude, CruiseAirspeed);
    ASSERT_TRUE(trim.has_value());
    const std::vector<double> hertz = MarginsFrequencies();
    const std::vector<double> frequencies = InRadiansPerSecond(hertz);
    for (const int32_t sensitivity : {0, 24}) {
        for (const Channel channel : {Channel::pitch, Channel::bank, Channel::heading}) {
            SCOPED_TRACE("sensitivity " + std::to_string(sensitivity) + ", channel " +
                         std::to_string(static_cast<int>(channel)));
            Scenario flight = MarginsFlight(sensitivity);
            flight.duration = 60.0;
            std::string error;
            const auto measured = MeasureOpenLoop(flight, channel, hertz, 100.0, &error);
            ASSERT_TRUE(measured.has_value()) << error;
            const LinearLoopSetup setup{.rudderSensitivity = sensitivity,
                                        .aileronSensitivity = sensitivity,
                                        .elevatorSensitivity = sensitivity,
                                        .deadTime = BenchDeadTime()};
            const Margins m = MarginsOf(*measured);
            const Margins linear = MarginsOf(LinearOpenLoop(LightAircraft(), *trim, setup, channel, frequencies));
            ExpectWithin(m.gainMargin, linear.gainMargin, 0.05, "gain margin");
            ExpectWithin(m.phaseCrossover, linear.phaseCrossover, 0.06, "phase crossover");
            ExpectWithin(m.gainCrossover, linear.gainCrossover, 0.06, "gain crossover");
            ExpectWithin(m.delayMargin, linear.delayMargin, 0.08, "delay margin");
            ASSERT_TRUE(m.phaseMargin && linear.phaseMargin);
            EXPECT_NEAR(*m.phaseMargin, *linear.phaseMargin, 3.0);
        }
    }
}

}  // namespace
}  // namespace loop
