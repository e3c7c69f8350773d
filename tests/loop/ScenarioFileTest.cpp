#include <gtest/gtest.h>

#include <array>
#include <string>

#include "loop/ScenarioFile.h"

namespace loop {

using namespace flight;
namespace {

std::string Refusal(const std::string& text) {
    std::string error;
    const std::optional<Scenario> scenario = ParseScenario(text, "flight.toml", &error);
    EXPECT_FALSE(scenario.has_value());
    return error;
}

TEST(ScenarioFile, ReadsEveryKey) {
    std::string error;
    const std::optional<Scenario> scenario = ParseScenario(R"(
duration = 45
panelRate = 30.5
[start]
pitch = 2.5
bank = -10
heading = 270
[autopilot]
heldHeading = 275
gyroOffset = -2
rudderSensitivity = 12
aileronSensitivity = -12
elevatorSensitivity = 24
pitchSetting = -4
bankSetting = 13
engage = 2
disengage = 40
[[upset]]
time = 20
bank = 30
[[upset]]
time = 10
pitch = 10
heading = 300
[[gust]]
time = 5
duration = 2
up = 15
east = -3
[[inputs]]
time = 30
vacuum = 0
[[inputs]]
engines = [2100, 2200.5]
[turbulence]
seed = 42
intensity = 3
scaleLength = 1000
)",
                                                           "flight.toml", &error);
    ASSERT_TRUE(scenario.has_value()) << error;
    EXPECT_EQ(scenario->duration, 45.0);
    EXPECT_EQ(scenario->panelRate, 30.5);
    EXPECT_EQ(scenario->start.pitch, 2.5);
    EXPECT_EQ(scenario->start.bank, -10.0);
    EXPECT_EQ(scenario->start.heading, 270.0);
    const AutopilotSetup& autopilot = scenario->autopilot;
    EXPECT_EQ(autopilot.heldHeading, 275.0);
    EXPECT_EQ(autopilot.gyroOffset, -2.0);
    EXPECT_EQ(autopilot.rudderSensitivity, 12);
    EXPECT_EQ(autopilot.aileronSensitivity, -12);
    EXPECT_EQ(autopilot.elevatorSensitivity, 24);
    EXPECT_EQ(autopilot.pitchSetting, -4);
    EXPECT_EQ(autopilot.bankSetting, 13);
    EXPECT_EQ(autopilot.engageTime, 2.0);
    EXPECT_EQ(autopilot.disengageTime, 40.0);
    // Upsets and inputs in time order.
    ASSERT_EQ(scenario->upsets.size(), 2u);
    EXPECT_EQ(scenario->upsets[0].time, 10.0);
    EXPECT_EQ(scenario->upsets[0].pitch, 10.0);
    EXPECT_FALSE(scenario->upsets[0].bank.has_value());
    EXPECT_EQ(scenario->upsets[0].heading, 300.0);
    EXPECT_EQ(scenario->upsets[1].bank, 30.0);
    ASSERT_EQ(scenario->gusts.size(), 1u);
    EXPECT_EQ(scenario->gusts[0].up, 15.0);
    EXPECT_EQ(scenario->gusts[0].east, -3.0);
    EXPECT_EQ(scenario->gusts[0].north, 0.0);
    ASSERT_EQ(scenario->inputs.size(), 2u);
    EXPECT_EQ(scenario->inputs[0].time, 0.0);
    EXPECT_EQ(scenario->inputs[0].engines, (std::array<double, 4>{2100.0, 2200.5, 0.0, 0.0}));
    EXPECT_EQ(scenario->inputs[1].vacuum, 0.0);
    EXPECT_EQ(scenario->inputs[1].time, 30.0);
    ASSERT_TRUE(scenario->turbulence.has_value());
    EXPECT_EQ(scenario->turbulence->seed, 42u);
    EXPECT_EQ(scenario->turbulence->intensity, 3.0);
    EXPECT_EQ(scenario->turbulence->scaleLength, 1000.0);
}

TEST(ScenarioFile, EngageFalseIsLevelCruiseNeverEngaged) {
    std::string error;
    const std::optional<Scenario> scenario = ParseScenario("[autopilot]\nengage = false\n", "flight.toml", &error);
    ASSERT_TRUE(scenario.has_value()) << error;
    EXPECT_FALSE(scenario->autopilot.engageTime.has_value());
    EXPECT_FALSE(scenario->start.pitch.has_value());
    EXPECT_TRUE(scenario->inputs.empty());
}

struct RefusalCase {
    std::string name;
    std::string text;
    std::string message;  // what the refusal says, after the file name
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.name;
}

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, NamingTheLineAndTheKey) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(Refusal(c.text), "flight.toml " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    ScenarioFile, Refused,
    ::testing::Values(
        RefusalCase{"NotToml", "duration = 60\npanelRate = = 3\n",
                    "line 2 column 13: Error while parsing value: could not determine value type"},
        RefusalCase{"AWordForANumber", "duration = \"long\"\n", "line 1: duration: expected a number"},
        RefusalCase{"AMisspeltKey", "[start]\npich = 3\n", "line 2: start.pich: unknown key"},
        RefusalCase{"AnUnknownTable", "duration = 5\n[autopilott]\nengage = 1\n", "line 2: autopilott: unknown key"},
        RefusalCase{"ASensitivityBeyondTheKnob", "[autopilot]\nrudderSensitivity = 30\n",
                    "line 2: autopilot.rudderSensitivity: 30 is out of range (-24 to 24)"},
        RefusalCase{"AFractionalSetting", "[autopilot]\n\npitchSetting = 2.5\n",
                    "line 3: autopilot.pitchSetting: expected a whole number"},
        RefusalCase{"APanelRateTooHigh", "panelRate = 200\n", "line 1: panelRate: 200 is out of range (5 to 120)"},
        RefusalCase{"AnUpsetAfterTheEnd", "duration = 10\n[[upset]]\ntime = 20\nbank = 5\n",
                    "line 3: upset[0].time: 20 is out of range (0 to 10)"},
        RefusalCase{"AnUpsetWithoutATime", "[[upset]]\nbank = 5\n", "line 1: upset[0]: an upset needs its time"},
        RefusalCase{"AnUpsetThatSetsNothing", "[[upset]]\ntime = 5\n",
                    "line 1: upset[0]: an upset sets pitch, bank or heading"},
        RefusalCase{"ATableForAList", "[upset]\ntime = 5\n", "line 1: upset: expected tables [[upset]]"},
        RefusalCase{"AWordAmongTheEngines", "[[inputs]]\nengines = [2100, \"two\"]\n",
                    "line 2: inputs[0].engines: expected a list of numbers"},
        RefusalCase{"FiveEngines", "[[inputs]]\nengines = [1, 2, 3, 4, 5]\n",
                    "line 2: inputs[0].engines: expected a list of 1 to 4 numbers"},
        RefusalCase{"AnEventWithoutATime", "[[event]]\nbankSetting = 4\n", "line 1: event[0]: an event needs its time"},
        RefusalCase{"ASwitchNeitherOnNorOff", "[[event]]\ntime = 1\nautopilot = \"up\"\n",
                    "line 3: event[0].autopilot: expected one of on, off"},
        RefusalCase{"ASignalOnNoChannel", "[[doublet]]\ntime = 1\namplitude = 100\n",
                    "line 1: doublet[0]: a test signal needs its channel"},
        RefusalCase{"ASweepOnAnUnknownChannel", "[[sweep]]\ntime = 1\nchannel = \"yaw\"\n",
                    "line 3: sweep[0].channel: expected one of heading, pitch, bank"},
        RefusalCase{"AnUnknownTurbulenceLevel", "[turbulence]\nlevel = \"rough\"\n",
                    "line 2: turbulence.level: expected one of light, moderate, severe"},
        RefusalCase{"AStiffnessOfTheWrongSign", "[aircraft]\npitchStiffness = 0.5\n",
                    "line 2: aircraft.pitchStiffness: 0.5 is out of range (-5 to 0)"},
        RefusalCase{"DisengagedBeforeEngaged", "[autopilot]\nengage = 5\ndisengage = 2\n",
                    "line 3: autopilot.disengage: 2 is out of range (5 to 60)"},
        // Whole numbers no double holds exactly would be flown as others.
        RefusalCase{"AnEngineBeyondADouble", "[[inputs]]\nengines = [9007199254740993]\n",
                    "line 2: inputs[0].engines: 9007199254740993 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"ADurationBeyondADouble", "duration = 9007199254740993\n",
                    "line 1: duration: 9007199254740993 is beyond the whole numbers a double holds exactly (2^53)"},
        RefusalCase{"AHeadingAtTheLargestInteger", "[start]\npitch = 0\nheading = 9223372036854775807\n",
                    "line 3: start.heading: 9223372036854775807 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"AGustAtTheSmallestInteger", "[[gust]]\ntime = 1\nup = -9223372036854775808\n",
                    "line 3: gust[0].up: -9223372036854775808 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"AVacuumBeyondADouble", "[[inputs]]\nvacuum = -9007199254740993\n",
                    "line 2: inputs[0].vacuum: -9007199254740993 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"AnInputTimeAtTheLargestInteger", "[[inputs]]\ntime = 9223372036854775807\n",
                    "line 2: inputs[0].time: 9223372036854775807 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"ADoubletBeyondADouble", "[[doublet]]\ntime = 1\nchannel = \"pitch\"\namplitude = 9007199254740993\n",
                    "line 4: doublet[0].amplitude: 9007199254740993 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"AnEventHeadingBeyondADouble", "[[event]]\ntime = 1\nheldHeading = -9007199254740993\n",
                    "line 3: event[0].heldHeading: -9007199254740993 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"AnAirspeedBeyondADouble", "[aircraft]\nairspeed = 9007199254740993\n",
                    "line 2: aircraft.airspeed: 9007199254740993 is beyond the whole numbers a double holds "
                    "exactly (2^53)"},
        RefusalCase{"ASweepBeyondItsFrequencies", "[[sweep]]\ntime = 1\nchannel = \"bank\"\nto = 61\n",
                    "line 4: sweep[0].to: 61 is out of range (0.001 to 60)"},
        RefusalCase{"AFractionalSensitivityClicked", "[[event]]\ntime = 1\naileronSensitivity = 1.5\n",
                    "line 3: event[0].aileronSensitivity: expected a whole number"},
        RefusalCase{"ANegativeTurbulenceSeed", "[turbulence]\nseed = -1\n",
                    "line 2: turbulence.seed: -1 is out of range (0 to 9223372036854775807)"},
        // Sections that say too little to do anything, or two things at once.
        RefusalCase{"AnEmptyFileNeverEngages", "",
                    "line 1: autopilot.engage: the autopilot is never engaged; give the time of the click on ON, or "
                    "engage = false to fly the aircraft alone"},
        RefusalCase{"SettingsWithoutEngage", "duration = 5\n[autopilot]\nrudderSensitivity = 3\n",
                    "line 2: autopilot.engage: the autopilot is never engaged; give the time of the click on ON, or "
                    "engage = false to fly the aircraft alone"},
        RefusalCase{"EngageTrue", "[autopilot]\nengage = true\n",
                    "line 2: autopilot.engage: expected a time, or false for never"},
        RefusalCase{"AnEventWithOnlyATime", "[autopilot]\nengage = 1\n[[event]]\ntime = 3\n",
                    "line 3: event[0]: an event does something: heldHeading, a sensitivity, pitchSetting, "
                    "bankSetting, autopilot, vacuum or engines"},
        RefusalCase{"AGustWithoutWind", "[autopilot]\nengage = 1\n[[gust]]\ntime = 3\nduration = 2\n",
                    "line 3: gust[0]: a gust blows north, east or up"},
        RefusalCase{"InputsWithOnlyATime", "[autopilot]\nengage = 1\n[[inputs]]\ntime = 3\n",
                    "line 3: inputs[0]: inputs set vacuum or engines"},
        RefusalCase{"ADoubletWithoutAmplitude", "[autopilot]\nengage = 1\n[[doublet]]\ntime = 3\nchannel = \"bank\"\n",
                    "line 3: doublet[0]: a test signal needs its amplitude"},
        RefusalCase{"TurbulenceWithOnlyASeed", "[autopilot]\nengage = 1\n[turbulence]\nseed = 3\n",
                    "line 3: turbulence: turbulence needs a level or an intensity"},
        RefusalCase{"TurbulenceLevelAndIntensity",
                    "[autopilot]\nengage = 1\n[turbulence]\nlevel = \"light\"\nintensity = 3\n",
                    "line 5: turbulence.intensity: give a level or an intensity, not both"},
        RefusalCase{"ANumberOutOfRangeIsShownAsItIs", "[[inputs]]\nvacuum = 9007199254740992\n",
                    "line 2: inputs[0].vacuum: 9007199254740992 is out of range (0 to 10)"}),
    [](const auto& info) { return info.param.name; });

TEST(ScenarioFile, ReadsEventsAndTestSignalsInTimeOrder) {
    std::string error;
    const std::optional<Scenario> scenario = ParseScenario(R"(
[[event]]
time = 2
autopilot = "on"

[[event]]
time = 30
autopilot = "off"
engines = [1800, 1900]

[[event]]
time = 10
heldHeading = 120
rudderSensitivity = 12
pitchSetting = -6
vacuum = 4.5

[[doublet]]
time = 5
channel = "pitch"
amplitude = 800
duration = 2

[[sweep]]
time = 8
channel = "bank"
amplitude = 400
duration = 60
from = 0.05
to = 1.5
)", "flight.toml", &error);
    ASSERT_TRUE(scenario.has_value()) << error;
    ASSERT_EQ(scenario->actions.size(), 3u);
    EXPECT_EQ(scenario->actions[0].engage, true);
    const PilotAction& first = scenario->actions[1];
    EXPECT_EQ(first.time, 10.0);
    EXPECT_EQ(first.heldHeading, 120.0);
    EXPECT_EQ(first.rudderSensitivity, 12);
    EXPECT_FALSE(first.aileronSensitivity.has_value());
    EXPECT_EQ(first.pitchSetting, -6);
    EXPECT_EQ(first.vacuum, 4.5);
    EXPECT_FALSE(first.engage.has_value());
    const PilotAction& second = scenario->actions[2];
    EXPECT_EQ(second.engage, false);
    ASSERT_TRUE(second.engines.has_value());
    EXPECT_EQ(*second.engines, (std::array<double, 4>{1800.0, 1900.0, 0.0, 0.0}));
    ASSERT_EQ(scenario->injections.size(), 2u);
    EXPECT_EQ(scenario->injections[0].shape, CommandInjection::Shape::doublet);
    EXPECT_EQ(scenario->injections[0].channel, Channel::pitch);
    EXPECT_EQ(scenario->injections[0].amplitude, 800.0);
    EXPECT_EQ(scenario->injections[1].shape, CommandInjection::Shape::sweep);
    EXPECT_EQ(scenario->injections[1].channel, Channel::bank);
    EXPECT_EQ(scenario->injections[1].fromFrequency, 0.05);
    EXPECT_EQ(scenario->injections[1].toFrequency, 1.5);
}

TEST(ScenarioFile, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(ReadScenario("/nonexistent/flight.toml", &error).has_value());
    EXPECT_EQ(error, "cannot read /nonexistent/flight.toml: No such file or directory");
}

// A folder opens as a stream that reads as nothing: it would fly as an empty
// scenario.
TEST(ScenarioFile, AFolderIsNoScenario) {
    std::string error;
    EXPECT_FALSE(ReadScenario("/", &error).has_value());
    EXPECT_EQ(error, "cannot read /: it is a directory, not a scenario");
}

}  // namespace
}  // namespace loop
