#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "flight/Modes.h"
#include "tests/flight/ModelFixtures.h"

namespace flight {
namespace {

using testing::CruiseTrim;
using testing::Degrees;
using testing::FlownFor;
using testing::TrimWithSurfacesMoved;

const AircraftModes& CruiseModes() {
    static const std::optional<AircraftModes> modes = ModesAt(LightAircraft(), CruiseTrim());
    return *modes;
}

TEST(Modes, AreThoseOfALightAircraft) {
    ASSERT_TRUE(ModesAt(LightAircraft(), CruiseTrim()).has_value());
}

// The bounds: the flying-qualities limits for small light aeroplanes
// (MIL-F-8785C, class I, level 1), and periods of the usual size for one.
TEST(Modes, ShortPeriodIsQuickAndWellDamped) {
    const Mode& mode = CruiseModes().shortPeriod;
    EXPECT_GE(mode.Damping(), 0.35);
    EXPECT_LE(mode.Damping(), 1.30);
    EXPECT_GT(mode.Period(), 0.5);
    EXPECT_LT(mode.Period(), 3.0);
}

TEST(Modes, PhugoidIsSlowAndLightlyDamped) {
    const Mode& mode = CruiseModes().phugoid;
    EXPECT_GE(mode.Damping(), 0.04);
    EXPECT_LT(mode.Damping(), 0.2);
    EXPECT_GT(mode.Period(), 15.0);
    EXPECT_LT(mode.Period(), 60.0);
}

TEST(Modes, RollSubsidesWithinASecond) {
    const Mode& mode = CruiseModes().roll;
    EXPECT_GT(mode.TimeConstant(), 0.05);
    EXPECT_LE(mode.TimeConstant(), 1.0);
}

TEST(Modes, DutchRollIsDampedEnough) {
    const Mode& mode = CruiseModes().dutchRoll;
    EXPECT_GE(mode.Damping(), 0.19);
    EXPECT_GE(mode.NaturalFrequency(), 1.0);
    EXPECT_GE(mode.Damping() * mode.NaturalFrequency(), 0.35);
    EXPECT_GT(mode.Period(), 1.5);
    EXPECT_LT(mode.Period(), 5.0);
}

TEST(Modes, SpiralIsSlow) {
    const Mode& mode = CruiseModes().spiral;
    // Stable, or doubling in no less than 12 s.
    EXPECT_GT(std::abs(mode.TimeConstant()), 12.0 / std::log(2.0));
}

// The linearised matrix and the full equations agree: the yaw rate after a
// rudder kick swings with the Dutch roll's period.
TEST(Modes, DutchRollPeriodShowsInTheResponseToARudderKick) {
    FlightInputs inputs;
    AircraftState kicked = TrimWithSurfacesMoved({.rudder = 3 * Degrees}, inputs);
    kicked = FlownFor(0.3, kicked, inputs);
    kicked.surfaces = CruiseTrim().state.surfaces;
    std::vector<double> upwardCrossings;
    double previous = kicked.rates.z();
    FlownFor(12.0, kicked, CruiseTrim().inputs, ModelStep, [&](const AircraftState& state, double time) {
        if (previous < 0.0 && state.rates.z() >= 0.0) {
            upwardCrossings.push_back(time);
        }
        previous = state.rates.z();
    });
    ASSERT_GE(upwardCrossings.size(), 3u);
    const double period = (upwardCrossings.back() - upwardCrossings.front()) / (upwardCrossings.size() - 1);
    EXPECT_NEAR(period, CruiseModes().dutchRoll.Period(), 0.1 * CruiseModes().dutchRoll.Period());
}

// And the roll rate after an aileron step rises with the roll mode's time
// constant: 63 % of its later value after one time constant.
TEST(Modes, RollTimeConstantShowsInTheResponseToAnAileronStep) {
    FlightInputs inputs;
    const AircraftState start = TrimWithSurfacesMoved({.aileron = 2 * Degrees}, inputs);
    const double timeConstant = CruiseModes().roll.TimeConstant();
    const double early = FlownFor(timeConstant, start, inputs).rates.x();
    const double later = FlownFor(5.0 * timeConstant, start, inputs).rates.x();
    EXPECT_NEAR(early / later, 1.0 - std::exp(-1.0), 0.05);
}

}  // namespace
}  // namespace flight
