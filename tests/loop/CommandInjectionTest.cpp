#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "loop/CommandInjection.h"

namespace loop {

using namespace flight;
namespace {

TEST(CommandInjection, ADoubletIsUpThenDownOnItsOwnChannelOnly) {
    const std::vector<CommandInjection> signals = {
        {.time = 2.0, .shape = CommandInjection::Shape::doublet, .channel = Channel::pitch, .amplitude = 500.0,
         .duration = 2.0}};
    EXPECT_EQ(InjectionAt(signals, Channel::pitch, 1.99), 0.0);
    EXPECT_EQ(InjectionAt(signals, Channel::pitch, 2.0), 500.0);
    EXPECT_EQ(InjectionAt(signals, Channel::pitch, 2.99), 500.0);
    EXPECT_EQ(InjectionAt(signals, Channel::pitch, 3.0), -500.0);
    EXPECT_EQ(InjectionAt(signals, Channel::pitch, 4.0), 0.0);
    EXPECT_EQ(InjectionAt(signals, Channel::bank, 2.5), 0.0);
}

TEST(CommandInjection, SignalsOnAChannelAdd) {
    const std::vector<CommandInjection> signals = {
        {.time = 0.0, .shape = CommandInjection::Shape::doublet, .channel = Channel::bank, .amplitude = 300.0,
         .duration = 10.0},
        {.time = 1.0, .shape = CommandInjection::Shape::doublet, .channel = Channel::bank, .amplitude = 200.0,
         .duration = 10.0}};
    EXPECT_EQ(InjectionAt(signals, Channel::bank, 2.0), 500.0);
    EXPECT_EQ(InjectionAt(signals, Channel::bank, 5.5), -100.0);
}

// The frequency rises geometrically: a sweep from 0.1 to 1.6 Hz over 40 s
// makes 0.1 (16 - 1) 40 / ln 16 = 21.6 cycles, 43 crossings of zero, the
// last 0.31 s apart (1.6 Hz).
TEST(CommandInjection, ASweepRunsGeometricallyFromItsFirstFrequencyToItsLast) {
    const CommandInjection sweep{.time = 0.0, .shape = CommandInjection::Shape::sweep, .channel = Channel::heading,
                                 .amplitude = 1000.0, .duration = 40.0, .fromFrequency = 0.1, .toFrequency = 1.6};
    std::vector<double> crossings;
    double before = SignalValue(sweep, 0.0);
    for (int i = 1; i < 40 * 1200; ++i) {
        const double now = SignalValue(sweep, i / 1200.0);
        if ((before < 0.0) != (now < 0.0)) {
            crossings.push_back(i / 1200.0);
        }
        before = now;
    }
    ASSERT_EQ(crossings.size(), 43u);
    const double lastHalfPeriod = crossings.back() - crossings[crossings.size() - 2];
    EXPECT_NEAR(lastHalfPeriod, 0.5 / 1.6, 0.01);
}

}  // namespace
}  // namespace loop
