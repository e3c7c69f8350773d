#include <gtest/gtest.h>

#include <string>

#include "flight/Attitude.h"
#include "loop/PanelMeaning.h"

namespace loop {

using namespace flight;
namespace {

constexpr double Degrees = 1.0 / DegreesPerRadian;

// The commands about a trim of 4 degrees elevator: value / 16384 of the
// travel on that side (elevator 28 up, 23 down; aileron 17.5; rudder 16).
struct CommandCase {
    std::string name;
    ChannelCommands commands;
    Surfaces surfaces;  // degrees
};

void PrintTo(const CommandCase& value, std::ostream* out) {
    *out << value.name;
}

class Commands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Commands, MoveTheSurfacesAboutTrimByTheirShareOfTheTravel) {
    const CommandCase& c = GetParam();
    const Surfaces trim{.elevator = 4 * Degrees};
    const Surfaces asked = CommandedSurfaces(c.commands, trim, LightAircraft().travel);
    EXPECT_NEAR(asked.elevator / Degrees, c.surfaces.elevator, 1e-9);
    EXPECT_NEAR(asked.aileron / Degrees, c.surfaces.aileron, 1e-9);
    EXPECT_NEAR(asked.rudder / Degrees, c.surfaces.rudder, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    PanelMeaning, Commands,
    ::testing::Values(CommandCase{"NoneLeaveTrim", {}, {4, 0, 0}},
                      CommandCase{"PitchUpIsTrailingEdgeUp", {.pitch = 8192}, {4 - 14, 0, 0}},
                      CommandCase{"PitchDownIsTrailingEdgeDown", {.pitch = -4096}, {4 + 5.75, 0, 0}},
                      CommandCase{"FullPitchDownAsksPastTheStopWhichTheModelHolds", {.pitch = -16384}, {27, 0, 0}},
                      CommandCase{"BankLeftIsLeftWingDown", {.bank = 16384}, {4, -17.5, 0}},
                      CommandCase{"BankRightIsRightWingDown", {.bank = -8192}, {4, 8.75, 0}},
                      CommandCase{"HeadingLeftIsTrailingEdgeLeft", {.heading = 4096}, {4, 0, 4}},
                      CommandCase{"HeadingRightIsTrailingEdgeRight", {.heading = -16384}, {4, 0, -16}}),
    [](const auto& info) { return info.param.name; });

struct AttitudeCase {
    std::string name;
    EulerAngles model;  // degrees
    PanelAttitude shown;
};

void PrintTo(const AttitudeCase& value, std::ostream* out) {
    *out << value.name;
}

class Shown : public ::testing::TestWithParam<AttitudeCase> {};

TEST_P(Shown, AsTheGyroHorizonAndTheDirectionalGyroShowIt) {
    const AttitudeCase& c = GetParam();
    AircraftState state;
    state.attitude = AttitudeFrom({c.model.roll * Degrees, c.model.pitch * Degrees, c.model.yaw * Degrees});
    const PanelAttitude shown = PanelAttitudeOf(state);
    EXPECT_NEAR(shown.pitch, c.shown.pitch, 1e-9);
    EXPECT_NEAR(shown.bank, c.shown.bank, 1e-9);
    EXPECT_NEAR(shown.heading, c.shown.heading, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(PanelMeaning, Shown,
                         ::testing::Values(AttitudeCase{"NoseUp", {0, 5, 0}, {5, 0, 0}},
                                           AttitudeCase{"LeftWingDownIsPositiveBank", {-20, 0, 0}, {0, 20, 0}},
                                           AttitudeCase{"RightWingDownIsNegativeBank", {15, 0, 0}, {0, -15, 0}},
                                           AttitudeCase{"EastIs90", {0, 0, 90}, {0, 0, 90}},
                                           AttitudeCase{"NoseLeftOfNorthIsNear360", {0, 0, -10}, {0, 0, 350}}),
                         [](const auto& info) { return info.param.name; });

TEST(PanelMeaning, ChannelCommandsAreKeptAndOtherEventsLeftToTheHost) {
    ChannelCommands commands;
    for (const KeyEventRecord event : {KeyEventRecord{HeadingChannelEvent, 10}, KeyEventRecord{PitchChannelEvent, -20},
                                       KeyEventRecord{BankChannelEvent, 30}, KeyEventRecord{GyroHeadingRightEvent, 0},
                                       KeyEventRecord{HeldHeadingRightEvent, 0}, KeyEventRecord{AutopilotOnEvent, 1}}) {
        TakeKeyEvent(commands, event);
    }
    EXPECT_EQ(commands, (ChannelCommands{.heading = 10, .pitch = -20, .bank = 30}));
}

// The host steps 84 for the caging knob; the loop keeps that step as the
// offset, across north too, and shows it with the next attitude.
TEST(PanelMeaning, TheGyroKeepsTheStepsTheHostGaveIt) {
    PanelHost host;
    AircraftState state;
    state.attitude = AttitudeFrom({0, 0, 359.5 * Degrees});
    GyroOffset gyro(0.0);
    gyro.Show(host, state);
    EXPECT_NEAR(host.Variable(GyroHeadingToken), 359.5, 1e-9);
    host.SetVariable(GyroHeadingToken, 0.5);  // the knob, stepped right once
    gyro.Show(host, state);
    EXPECT_NEAR(host.Variable(GyroHeadingToken), 0.5, 1e-9);
    state.attitude = AttitudeFrom({0, 0, 10 * Degrees});
    gyro.Show(host, state);
    EXPECT_NEAR(host.Variable(GyroHeadingToken), 11.0, 1e-9);
}

}  // namespace
}  // namespace loop
