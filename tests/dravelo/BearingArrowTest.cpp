#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/dravelo/DraveloFixture.h"

// The arrow through the host: the delivered stations all lie at latitude 0,
// longitude 0, the host turns the arrow by the callback's angle times -1.

namespace {

class ArrowAtTheStations : public DraveloTest, public testing::WithParamInterface<double> {};

// Seen from the stations' own position there is no direction: 270 - heading.
TEST_P(ArrowAtTheStations, Points270MinusTheHeading) {
    const double heading = GetParam();
    PlaceAircraft({0, 0});
    host.SetVariable(AircraftHeadingToken, heading);
    InstallAndUpdate();
    const SourceValue angle = ArrowAngle();
    EXPECT_EQ(angle.token, AircraftHeadingToken);
    EXPECT_EQ(angle.raw, 270 - heading);
    EXPECT_EQ(angle.shown, -(270 - heading));
}

INSTANTIATE_TEST_SUITE_P(Headings, ArrowAtTheStations,
                         testing::Values(0.0, 12.345, 90.0, 269.5, 270.0, 350.0, 359.99, 360.0));

struct RelativeCase {
    double bearing;   // of the stations from the aircraft
    double heading;
    double expected;  // the callback's angle: bearing step minus heading, not wrapped
};

void PrintTo(const RelativeCase& c, std::ostream* out) {
    *out << "bearing " << c.bearing << " heading " << c.heading << " -> " << c.expected;
}

class ArrowRelativeToHeading : public DraveloTest, public testing::WithParamInterface<RelativeCase> {};

TEST_P(ArrowRelativeToHeading, IsTheBearingStepMinusTheHeading) {
    const RelativeCase c = GetParam();
    PlaceAircraftSeeingOriginAt(c.bearing);
    host.SetVariable(AircraftHeadingToken, c.heading);
    InstallAndUpdate();
    EXPECT_EQ(ArrowAngle().raw, c.expected);
    EXPECT_EQ(ArrowAngle().shown, -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowRelativeToHeading,
    testing::Values(RelativeCase{10, 350, -340}, RelativeCase{10, 0, 10},
                    RelativeCase{0, 0, 0}, RelativeCase{180, 90, 90},
                    RelativeCase{357.6, 20, -20}, RelativeCase{87.45, 10, 80},
                    RelativeCase{92.53, 100, -5}, RelativeCase{267.46, 0, 270},
                    RelativeCase{272.54, 360, -90}, RelativeCase{137.4, 37.5, 97.5}));

using BearingArrow = DraveloTest;

// The position is looked up at every update, never kept from an earlier one.
TEST_F(BearingArrow, FollowsTheAircraftFromUpdateToUpdate) {
    host.SetVariable(AircraftHeadingToken, 45);
    PlaceAircraftSeeingOriginAt(0);
    InstallAndUpdate();
    EXPECT_EQ(ArrowAngle().raw, -45);
    PlaceAircraftSeeingOriginAt(200);
    host.Update();
    EXPECT_EQ(ArrowAngle().raw, 155);
    PlaceAircraft({0, 0});
    host.Update();
    EXPECT_EQ(ArrowAngle().raw, 225);
}

// Only the angle has a source: the arrow turns but never moves.
TEST_F(BearingArrow, OnlyTurns) {
    host.SetVariable(AircraftHeadingToken, 123);
    PlaceAircraftSeeingOriginAt(40);
    InstallAndUpdate();
    const std::vector<SourceValue> sources = host.Elements().at(ArrowIndex).sources;
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].token, 0);
    EXPECT_EQ(sources[0].shown, 0);
    EXPECT_EQ(sources[1].token, 0);
    EXPECT_EQ(sources[1].shown, 0);
    EXPECT_EQ(sources[2].raw, 40 - 123);
}

// Whatever the host's variables hold, the callback returns a defined value:
// positions that give no direction point as from the stations themselves.
struct HostValues {
    const char* name;
    double latitude;
    double longitude;
    double heading;
    double expected;
};

void PrintTo(const HostValues& c, std::ostream* out) {
    *out << c.name;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

class UnusableHostValues : public DraveloTest, public testing::WithParamInterface<HostValues> {};

TEST_P(UnusableHostValues, GiveADefinedAngle) {
    const HostValues c = GetParam();
    host.SetVariable(AircraftLatitudeToken, c.latitude);
    host.SetVariable(AircraftLongitudeToken, c.longitude);
    host.SetVariable(AircraftHeadingToken, c.heading);
    InstallAndUpdate();
    host.Update();
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(ArrowAngle().raw)) << ArrowAngle().raw;
    } else {
        EXPECT_EQ(ArrowAngle().raw, c.expected);
    }
    EXPECT_EQ(NumberText(), " 1");
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnusableHostValues,
    testing::Values(HostValues{"NaN latitude", NaN, 0, 30, 240},
                    HostValues{"NaN longitude", 0, NaN, 30, 240},
                    HostValues{"infinite latitude", Inf, 0, 30, 240},
                    HostValues{"minus infinite latitude", -Inf, 1e9, 30, 240},
                    HostValues{"infinite longitude", 1e6, Inf, 30, 240},
                    HostValues{"minus infinite longitude", 0, -Inf, 30, 240},
                    HostValues{"huge latitude", 1e308, 0, 30, 240},
                    HostValues{"huge longitude", 0, -1e308, 30, 240},
                    HostValues{"huge heading", 0, 0, 1e308, 270 - 1e308},
                    HostValues{"infinite heading", 0, 0, Inf, -Inf},
                    HostValues{"minus infinite heading", 0, 0, -Inf, Inf},
                    HostValues{"NaN heading", 0, 0, NaN, NaN}),
    [](const testing::TestParamInfo<HostValues>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

}  // namespace
