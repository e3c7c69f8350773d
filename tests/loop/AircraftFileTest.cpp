#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "flight/Modes.h"
#include "loop/AircraftFile.h"
#include "loop/ClosedLoop.h"
#include "tests/loop/LoopFixtures.h"

namespace loop {

using namespace flight;
namespace {

std::string AircraftPath(const std::string& file) {
    return std::string(AIRCRAFT_DIR) + "/" + file;
}

std::string DefaultAircraftText() {
    std::ifstream file(AircraftPath("light-aircraft.toml"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

AircraftDescription ShippedAircraft(const std::string& file) {
    std::string error;
    const std::optional<AircraftDescription> aircraft = ReadAircraft(AircraftPath(file), &error);
    if (!aircraft) {
        throw std::runtime_error(error);
    }
    return *aircraft;
}

bool SameBits(const AircraftFigures& a, const AircraftFigures& b) {
    static_assert(sizeof(AircraftFigures) % sizeof(double) == 0, "doubles only, no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(AircraftFile, DefaultIsTheBuiltInAircraftBitForBit) {
    const AircraftDescription aircraft = ShippedAircraft("light-aircraft.toml");
    EXPECT_TRUE(SameBits(aircraft.figures, LightAircraft()));
    EXPECT_EQ(aircraft.altitude, CruiseAltitude);
    EXPECT_EQ(aircraft.airspeed * FeetPerSecondPerKnot, CruiseAirspeed);
    EXPECT_EQ(aircraft.engineValue, 2100.0);
    EXPECT_EQ(aircraft.suction, 5.0);
}

TEST(AircraftFile, DefaultFliesTheBuiltInFlightBitForBit) {
    Scenario scenario = testing::CruiseFlight(20.0);
    scenario.upsets.push_back(testing::ModerateUpset(5.0));
    const FlightRecord builtIn = testing::Flown(scenario);
    const FlightRecord fromFile = testing::Flown(FlownBy(scenario, ShippedAircraft("light-aircraft.toml")));
    ASSERT_EQ(builtIn.samples.size(), fromFile.samples.size());
    for (size_t i = 0; i < builtIn.samples.size(); ++i) {
        const FlightSample& a = builtIn.samples[i];
        const FlightSample& b = fromFile.samples[i];
        ASSERT_TRUE(a.pitch == b.pitch && a.bank == b.bank && a.heading == b.heading && a.altitude == b.altitude &&
                    a.commands.pitch == b.commands.pitch && a.commands.bank == b.commands.bank &&
                    a.commands.heading == b.commands.heading)
            << "differs at " << a.time << " s";
    }
}

// Each variant file is the built-in aircraft with the robustness table's
// change, and gives the modes flight/README.md publishes for it.
struct VariantCase {
    const char* file;
    AircraftVariant variant;
    double shortPeriodFrequency, phugoidPeriod, dutchRollFrequency, rollTimeConstant;
};

TEST(AircraftFile, VariantsAreThePublishedSpread) {
    const VariantCase cases[] = {
        {"light-aircraft.toml", {}, 7.02, 28.17, 2.92, 0.092},
        {"uiuc-pitch-stiffness.toml", {.pitchStiffness = -0.89}, 5.39, 30.8, 2.92, 0.092},
        {"slow-80kt.toml", {.airspeed = 80.0}, 5.11, 20.5, 2.19, 0.129},
        {"fast-130kt.toml", {.airspeed = 130.0}, 8.29, 33.3, 3.42, 0.078},
        {"suction-3.toml", {}, 7.02, 28.17, 2.92, 0.092},
        {"suction-6.toml", {}, 7.02, 28.17, 2.92, 0.092},
        {"weak-roll-damping.toml", {.rollDamping = -0.12}, 7.02, 28.17, 3.07, 0.302},
        {"uiuc-pitch-stiffness-80kt.toml", {.pitchStiffness = -0.89, .airspeed = 80.0}, 3.92, 22.4, 2.19, 0.129},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.file);
        const AircraftDescription aircraft = ShippedAircraft(c.file);
        EXPECT_TRUE(SameBits(aircraft.figures, AircraftOf(c.variant)));
        EXPECT_EQ(aircraft.airspeed, c.variant.airspeed.value_or(110.0));
        const std::optional<Trim> trim =
            TrimmedLevel(aircraft.figures, aircraft.altitude, aircraft.airspeed * FeetPerSecondPerKnot);
        ASSERT_TRUE(trim.has_value());
        const std::optional<AircraftModes> modes = ModesAt(aircraft.figures, *trim);
        ASSERT_TRUE(modes.has_value());
        EXPECT_NEAR(modes->shortPeriod.NaturalFrequency(), c.shortPeriodFrequency, 0.006);
        EXPECT_NEAR(modes->phugoid.Period(), c.phugoidPeriod, 0.06);
        EXPECT_NEAR(modes->dutchRoll.NaturalFrequency(), c.dutchRollFrequency, 0.006);
        EXPECT_NEAR(modes->roll.TimeConstant(), c.rollTimeConstant, 0.0006);
    }
    EXPECT_EQ(ShippedAircraft("suction-3.toml").suction, 3.0);
    EXPECT_EQ(ShippedAircraft("suction-6.toml").suction, 6.0);
}

// The default file with one line changed, and the refusal it must bring.
struct Fault {
    const char* line;
    const char* replacement;
    const char* refusal;
};

TEST(AircraftFile, RefusesAWrongFileByLineAndKey) {
    const Fault faults[] = {
        {"cmQ = -12.4", "cmQ = 12.4", "aircraft.toml line 60: pitch.cmQ: 12.4 is out of range (-50 to -0.001)"},
        {"weight = 2300.0", "weight = \"heavy\"", "aircraft.toml line 11: mass.weight: expected a number"},
        {"span = 35.8", "span = 0", "aircraft.toml line 18: geometry.span: 0 is out of range (1 to 500)"},
        {"ixx = 948.0", "", "aircraft.toml line 10: mass: ixx is missing"},
        {"clP = -0.47", "clP = -0.47\nclQ = 0.1", "aircraft.toml line 50: roll.clQ: unknown key"},
        {"cLAlpha = 5.143", "cLAlpha = nan", "aircraft.toml line 30: lift.cLAlpha: nan is out of range (0.1 to 20)"},
        {"airspeed = 110.0", "airspeed = inf", "aircraft.toml line 72: cruise.airspeed: inf is out of range (40 to 250)"},
        {"suction = 5.0", "suction = [5.0]", "aircraft.toml line 76: engine.suction: expected a number"},
        {"[yaw]", "[yawing]", "aircraft.toml: [yaw] is missing"},
        {"[engine]", "[flaps]\nangle = 10\n[engine]", "aircraft.toml line 74: flaps: unknown key"},
        {"name = ", "name = 3 #", "aircraft.toml line 8: name: expected text in quotes"},
        {"secondAlpha = 0.094", "secondAlpha = 0", "aircraft.toml line 52: roll.secondAlpha: 0 is out of range (0.001 to 1)"},
        {"rudder = 16.0", "rudder = 16.0\nrudder = 17.0", "aircraft.toml line 27 column 10: Error while parsing key-value pair: cannot redefine existing floating-point 'rudder'"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.refusal);
        std::string text = DefaultAircraftText();
        const size_t at = text.find(fault.line);
        ASSERT_NE(at, std::string::npos);
        const size_t end = fault.line[0] == '[' ? at + std::strlen(fault.line) : text.find('\n', at);
        text.replace(at, end - at, fault.replacement);
        std::string error;
        EXPECT_FALSE(ParseAircraft(text, "aircraft.toml", &error).has_value());
        EXPECT_EQ(error, fault.refusal);
    }
}

TEST(AircraftFile, RefusesAMissingTableAndANonFile) {
    std::string text = DefaultAircraftText();
    text.replace(text.find("[engine]"), std::string::npos, "");
    std::string error;
    EXPECT_FALSE(ParseAircraft(text, "aircraft.toml", &error).has_value());
    EXPECT_EQ(error, "aircraft.toml: [engine] is missing");
    EXPECT_FALSE(ReadAircraft(AIRCRAFT_DIR, &error).has_value());
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace loop
