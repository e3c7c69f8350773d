#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <limits>

#include "dravelo/StationBearing.h"
#include "tests/dravelo/StationPositions.h"

namespace {

double BearingFrom(ArcMinutes aircraft, const StationEntry& station) {
    const AircraftPosition at = AircraftAt(aircraft);
    return BearingToStation(station, at.latitude, at.longitude);
}

// Bearings near the limits of the 5-degree steps, including where the east and
// west rules overrule the bands next to them.
struct StepCase {
    double bearing;
    double expected;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.bearing << " degrees -> " << c.expected;
}

class BearingStepLimits : public testing::TestWithParam<StepCase> {};

TEST_P(BearingStepLimits, FallInTheirStep) {
    const ArcMinutes aircraft{1800, 2400};
    const StepCase c = GetParam();
    EXPECT_EQ(BearingFrom(aircraft, StationAtBearing(aircraft, c.bearing)), c.expected)
        << "bearing " << c.bearing;
}

INSTANTIATE_TEST_SUITE_P(NearNorth, BearingStepLimits,
                         testing::Values(StepCase{2.5, 0}, StepCase{2.6, 5},
                                         StepCase{357.4, 355}, StepCase{357.5, 0},
                                         StepCase{358, 0}, StepCase{359.9, 0}));
INSTANTIATE_TEST_SUITE_P(NearEast, BearingStepLimits,
                         testing::Values(StepCase{87.4, 85}, StepCase{87.45, 90},
                                         StepCase{92.5, 90}, StepCase{92.53, 95}));
INSTANTIATE_TEST_SUITE_P(NearSouth, BearingStepLimits,
                         testing::Values(StepCase{177.4, 175}, StepCase{177.5, 180},
                                         StepCase{182.5, 180}, StepCase{182.6, 185}));
INSTANTIATE_TEST_SUITE_P(NearWest, BearingStepLimits,
                         testing::Values(StepCase{267.4, 265}, StepCase{267.46, 270},
                                         StepCase{272.54, 270}, StepCase{272.6, 275}));

// Every 5-degree direction maps to itself, seen from aircraft in all four
// quarters of the globe, including one whose longitude value is past a half
// turn and one near the antimeridian.
class EveryStep : public testing::TestWithParam<ArcMinutes> {};

TEST_P(EveryStep, MapsToItself) {
    const ArcMinutes aircraft = GetParam();
    for (int step = 0; step < 72; ++step) {
        const double bearing = 5.0 * step;
        EXPECT_EQ(BearingFrom(aircraft, StationAtBearing(aircraft, bearing)), bearing);
    }
}

INSTANTIATE_TEST_SUITE_P(Aircraft, EveryStep,
                         testing::Values(ArcMinutes{0, 0}, ArcMinutes{1800, 2400},
                                         ArcMinutes{-2700, -4200}, ArcMinutes{600, 21550},
                                         ArcMinutes{4800, 10750}));

TEST(BearingToStation, StraightNorthSouthEastWest) {
    const ArcMinutes aircraft{1200, 600};
    EXPECT_EQ(BearingFrom(aircraft, StationAt({1300, 600})), 0);
    EXPECT_EQ(BearingFrom(aircraft, StationAt({1100, 600})), 180);
    EXPECT_EQ(BearingFrom(aircraft, StationAt({1200, 700})), 90);
    EXPECT_EQ(BearingFrom(aircraft, StationAt({1200, 500})), 270);
}

TEST(BearingToStation, StationAtTheAircraftGives270) {
    const StationEntry station{123456, 7654321};
    EXPECT_EQ(BearingToStation(station, station.latitude, station.longitude * 65536.0), 270);
    EXPECT_EQ(BearingToStation({0, 0}, 0, 0), 270);
    // A negative station longitude is raised by a turn and the aircraft's is
    // not: the two meet a full turn apart, which still reads as due west.
    const StationEntry west{-123456, -7654321};
    EXPECT_EQ(BearingToStation(west, west.latitude, west.longitude * 65536.0), 270);
}

// A station at -1000 arc-minutes seen from +100: the difference is 20500
// before the wraps, mirrored to 1100 and turned west by the flip.
TEST(BearingToStation, NegativeStationLongitudeIsRaisedByATurn) {
    const ArcMinutes aircraft{0, 100};
    EXPECT_EQ(BearingFrom(aircraft, StationAt({0, -1000})), 270);
    EXPECT_EQ(BearingFrom(aircraft, StationAt({1100, -1000})), 315);
    EXPECT_EQ(BearingFrom(aircraft, StationAt({-1100, -1000})), 225);
}

TEST(BearingToStation, NegativeAircraftLongitudeIsUsedUnchanged) {
    EXPECT_EQ(BearingFrom({0, -100}, StationAt({0, 100})), 90);
    EXPECT_EQ(BearingFrom({0, -100}, StationAt({0, -300})), 270);
    // Unwrapped, an aircraft just west of the antimeridian sees a station
    // just across it through the mirrored wrap (east); had its longitude been
    // raised by a turn the station would read west.
    EXPECT_EQ(BearingFrom({0, -10750}, StationAt({0, 10274})), 90);
    EXPECT_EQ(BearingFrom({0, 21600 - 10750}, StationAt({0, 10274})), 270);
}

// A table of the tests' own: station i lies at 120 + 10i degrees.
struct StationFan {
    StationEntry entries[StationCount];
};

StationFan FanOfStations(ArcMinutes aircraft) {
    StationFan fan{};
    for (int i = 0; i < StationCount; ++i) {
        fan.entries[i] = StationAtBearing(aircraft, std::fmod(120.0 + 10 * i, 360.0));
    }
    return fan;
}

TEST(BearingToSelectedStation, EachIndexSelectsItsEntry) {
    const ArcMinutes aircraft{-300, 900};
    const AircraftPosition at = AircraftAt(aircraft);
    const StationFan fan = FanOfStations(aircraft);
    for (int i = 0; i < StationCount; ++i) {
        EXPECT_EQ(BearingToSelectedStation(fan.entries, i, at.latitude, at.longitude),
                  std::fmod(120.0 + 10 * i, 360.0))
            << "index " << i;
    }
    EXPECT_EQ(BearingToSelectedStation(fan.entries, 19.0, at.latitude, at.longitude), 310);
}

// The selection is a double the host could overwrite; whatever names no
// station reads as the first one and never indexes outside the table.
class InvalidStationIndex : public testing::TestWithParam<double> {};

TEST_P(InvalidStationIndex, ReadsAsTheFirstStation) {
    const ArcMinutes aircraft{-300, 900};
    const AircraftPosition at = AircraftAt(aircraft);
    const StationFan fan = FanOfStations(aircraft);
    EXPECT_EQ(StationSlot(GetParam()), 0);
    EXPECT_EQ(BearingToSelectedStation(fan.entries, GetParam(), at.latitude, at.longitude), 120);
}

INSTANTIATE_TEST_SUITE_P(
    Values, InvalidStationIndex,
    testing::Values(std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), 3.5, 0.5, 18.999, 19.5, -2.0,
                    -1.0, -0.5, 20.0, 21.0, 1e300, -1e300, 4294967296.0, 1e-300,
                    std::numeric_limits<double>::denorm_min(), -0.0));

// Host variables can hold anything. Whatever they hold, the result is one of
// the defined bearings; values that give no direction keep 270.
struct HostValueCase {
    const char* name;
    double latitude;
    double longitude;
};

void PrintTo(const HostValueCase& c, std::ostream* out) {
    *out << c.name;
}

class UnusableAircraftPosition : public testing::TestWithParam<HostValueCase> {};

TEST_P(UnusableAircraftPosition, GivesTheNoDirectionBearing) {
    const HostValueCase c = GetParam();
    for (const StationEntry station : {StationEntry{0, 0}, StationEntry{123456, -7654321}}) {
        EXPECT_EQ(BearingToStation(station, c.latitude, c.longitude), 270) << c.name;
    }
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, UnusableAircraftPosition,
    testing::Values(HostValueCase{"NaN latitude", NaN, 0}, HostValueCase{"NaN longitude", 0, NaN},
                    HostValueCase{"NaN both", NaN, NaN},
                    HostValueCase{"infinite latitude", Inf, 0},
                    HostValueCase{"minus infinite latitude", -Inf, 0},
                    HostValueCase{"infinite longitude", 0, Inf},
                    HostValueCase{"minus infinite longitude", 0, -Inf},
                    HostValueCase{"huge latitude", 1e308, 0},
                    HostValueCase{"minus huge latitude", -1e308, 0},
                    HostValueCase{"huge longitude", 0, 1e308},
                    HostValueCase{"minus huge longitude", 0, -1e308},
                    HostValueCase{"huge both", 1e308, -1e308}),
    [](const testing::TestParamInfo<HostValueCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

}  // namespace
