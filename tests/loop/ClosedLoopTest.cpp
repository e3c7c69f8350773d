#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flight/AircraftFigures.h"
#include "loop/EnvelopeWatch.h"
#include "loop/ResponseMetrics.h"
#include "tests/loop/LoopFixtures.h"

namespace loop {

using namespace flight;
namespace {

using testing::CruiseFlight;
using testing::Flown;
using testing::MeanFrom;
using testing::ModerateUpset;

double PitchOf(const FlightSample& s) {
    return s.pitch;
}
double BankOf(const FlightSample& s) {
    return s.bank;
}

// The loop's equilibrium: pitch at minus the integer half of the pitch
// setting, bank at the integer half of the bank setting. Bank settings of
// 10 or more turn the heading channel off, which would otherwise fight the
// turn that the bank makes.
struct SettingCase {
    std::string name;
    int32_t pitchSetting;
    int32_t bankSetting;
    double pitch;
    double bank;
};

void PrintTo(const SettingCase& value, std::ostream* out) {
    *out << value.name;
}

class HeldAttitude : public ::testing::TestWithParam<SettingCase> {};

TEST_P(HeldAttitude, IsMinusHalfThePitchSettingAndHalfTheBankSetting) {
    const SettingCase& c = GetParam();
    Scenario scenario = CruiseFlight(40.0);
    scenario.autopilot.pitchSetting = c.pitchSetting;
    scenario.autopilot.bankSetting = c.bankSetting;
    const FlightRecord record = Flown(scenario);
    EXPECT_NEAR(MeanFrom(record, 35.0, PitchOf), c.pitch, 0.25);
    EXPECT_NEAR(MeanFrom(record, 35.0, BankOf), c.bank, 0.25);
}

INSTANTIATE_TEST_SUITE_P(ClosedLoop, HeldAttitude,
                         ::testing::Values(SettingCase{"NoseUpTwoDegrees", -4, 0, 2.0, 0.0},
                                           SettingCase{"NoseDownThreeDegrees", 6, 0, -3.0, 0.0},
                                           SettingCase{"LeftWingDownSixDegrees", 0, 12, 0.0, 6.0},
                                           SettingCase{"RightWingDownSixNoseUpOne", -3, -12, 1.0, -6.0},
                                           SettingCase{"OddSettingsByTheirIntegerHalves", -5, 13, 2.0, 6.0}),
                         [](const auto& info) { return info.param.name; });

double HeadingError(const FlightSample& s) {
    return s.heading - s.heldHeading;
}

TEST(ClosedLoop, RecoversFromAnUpsetAndHoldsTheHeadingWithinTheClamp) {
    Scenario scenario = CruiseFlight(60.0);
    scenario.upsets = {ModerateUpset(5.0)};
    const FlightRecord record = Flown(scenario);
    for (const FlightSample& sample : record.samples) {
        if (sample.time >= 5.0) {
            ASSERT_LE(std::abs(HeadingError(sample)), 5.0) << "at " << sample.time << " s";
        }
    }
    EXPECT_NEAR(MeanFrom(record, 55.0, PitchOf), 0.0, 0.25);
    EXPECT_NEAR(MeanFrom(record, 55.0, BankOf), 0.0, 0.25);
    EXPECT_NEAR(MeanFrom(record, 55.0, HeadingError), 0.0, 0.5);
}

// The host's meaning has no side: an upset and its mirror image (bank and
// heading error the other way) fly mirror-image flights.
TEST(ClosedLoop, MirrorImageUpsetsFlyMirrorImageFlights) {
    Scenario left = CruiseFlight(30.0);
    left.upsets = {ModerateUpset(5.0)};
    Scenario right = left;
    right.upsets[0].bank = -*left.upsets[0].bank;
    right.upsets[0].heading = 180.0 - *left.upsets[0].heading;
    const FlightRecord one = Flown(left), other = Flown(right);
    ASSERT_EQ(one.samples.size(), other.samples.size());
    for (size_t i = 0; i < one.samples.size(); ++i) {
        ASSERT_NEAR(one.samples[i].pitch, other.samples[i].pitch, 1e-6) << "at " << one.samples[i].time << " s";
        ASSERT_NEAR(one.samples[i].bank, -other.samples[i].bank, 1e-6) << "at " << one.samples[i].time << " s";
        ASSERT_NEAR(HeadingError(one.samples[i]), -HeadingError(other.samples[i]), 1e-6)
            << "at " << one.samples[i].time << " s";
    }
}

// A channel at -24 sends nothing: its surface stays at trim and its axis is
// the aircraft's own, while the other two channels work.
struct FreeAxisCase {
    std::string name;
    int32_t AutopilotSetup::*sensitivity;
    double Surfaces::*surface;
    int32_t ChannelCommands::*command;
};

void PrintTo(const FreeAxisCase& value, std::ostream* out) {
    *out << value.name;
}

class FreeAxis : public ::testing::TestWithParam<FreeAxisCase> {};

TEST_P(FreeAxis, SensitivityMinus24LeavesItsSurfaceAtTrim) {
    const FreeAxisCase& c = GetParam();
    Scenario scenario = CruiseFlight(20.0);
    scenario.upsets = {ModerateUpset(5.0)};
    scenario.autopilot.*c.sensitivity = -24;
    const FlightRecord record = Flown(scenario);
    const Surfaces trim = record.samples.front().surfaces;
    double othersMoved = 0.0;
    for (const FlightSample& sample : record.samples) {
        ASSERT_EQ(sample.commands.*c.command, 0) << "at " << sample.time << " s";
        ASSERT_EQ(sample.surfaces.*c.surface, trim.*c.surface) << "at " << sample.time << " s";
        for (double Surfaces::*other : {&Surfaces::elevator, &Surfaces::aileron, &Surfaces::rudder}) {
            othersMoved = std::max(othersMoved, std::abs(sample.surfaces.*other - trim.*other));
        }
    }
    EXPECT_GT(othersMoved, 0.5) << "degrees: the other channels work";
}

INSTANTIATE_TEST_SUITE_P(
    ClosedLoop, FreeAxis,
    ::testing::Values(FreeAxisCase{"Rudder", &AutopilotSetup::rudderSensitivity, &Surfaces::rudder,
                                   &ChannelCommands::heading},
                      FreeAxisCase{"Aileron", &AutopilotSetup::aileronSensitivity, &Surfaces::aileron,
                                   &ChannelCommands::bank},
                      FreeAxisCase{"Elevator", &AutopilotSetup::elevatorSensitivity, &Surfaces::elevator,
                                   &ChannelCommands::pitch}),
    [](const auto& info) { return info.param.name; });

// Left free, the pitch after the upset is the aircraft's own phugoid, not
// held: it is still swinging 20 s later.
TEST(ClosedLoop, AFreePitchAxisIsNotHeld) {
    Scenario scenario = CruiseFlight(30.0);
    scenario.upsets = {ModerateUpset(5.0)};
    scenario.autopilot.elevatorSensitivity = -24;
    const FlightRecord record = Flown(scenario);
    double largest = 0.0;
    for (const FlightSample& sample : record.samples) {
        if (sample.time >= 25.0) {
            largest = std::max(largest, std::abs(sample.pitch - sample.pitchSetpoint));
        }
    }
    EXPECT_GT(largest, 1.0);
}

TEST(ClosedLoop, DisengagingReturnsTheControlsToTrim) {
    Scenario scenario = CruiseFlight(10.0);
    scenario.upsets = {ModerateUpset(3.0)};
    scenario.autopilot.disengageTime = 3.5;  // while every channel is busy
    const FlightRecord record = Flown(scenario);
    const Surfaces trim = record.samples.front().surfaces;
    const auto at = [&](double time) {
        return *std::find_if(record.samples.begin(), record.samples.end(),
                             [&](const FlightSample& s) { return s.time >= time - 1e-9; });
    };
    const FlightSample busy = at(3.5);
    EXPECT_NE(busy.commands, ChannelCommands{}) << "the channels were busy when the switch went off";
    // The next timer run sends the three neutral commands.
    EXPECT_EQ(at(3.6).commands, ChannelCommands{});
    EXPECT_FALSE(at(3.6).engaged);
    // Ten actuator time constants later the surfaces are back at trim.
    const FlightSample later = at(4.6);
    EXPECT_NEAR(later.surfaces.elevator, trim.elevator, 1e-3);
    EXPECT_NEAR(later.surfaces.aileron, trim.aileron, 1e-3);
    EXPECT_NEAR(later.surfaces.rudder, trim.rudder, 1e-3);
}

// Without suction every command is 0: the flight is the aircraft's own, as
// if the autopilot had never been engaged.
TEST(ClosedLoop, NoSuctionLeavesTheAircraftToItself) {
    Scenario engaged = CruiseFlight(30.0);
    engaged.upsets = {ModerateUpset(5.0)};
    engaged.inputs = {PanelInputs{.time = 0.0, .vacuum = 0.0}};
    Scenario neverEngaged = engaged;
    neverEngaged.autopilot.engageTime.reset();
    const FlightRecord one = Flown(engaged), other = Flown(neverEngaged);
    ASSERT_TRUE(one.samples.back().engaged);
    ASSERT_EQ(one.samples.size(), other.samples.size());
    for (size_t i = 0; i < one.samples.size(); ++i) {
        ASSERT_EQ(one.samples[i].commands, ChannelCommands{});
        ASSERT_EQ(one.samples[i].pitch, other.samples[i].pitch) << "at " << one.samples[i].time << " s";
        ASSERT_EQ(one.samples[i].bank, other.samples[i].bank) << "at " << one.samples[i].time << " s";
        ASSERT_EQ(one.samples[i].heading, other.samples[i].heading) << "at " << one.samples[i].time << " s";
    }
}

// The loop runs from the 55 ms timer and once more at every panel update; its
// integrator counts the time elapsed, so the panel's rate barely matters.
// Measured on the upset: at most 0.05 degree apart during the recovery, and
// 0.002 at the end.
TEST(ClosedLoop, EighteenAndSixtyPanelUpdatesASecondFlyAlike) {
    Scenario slow = CruiseFlight(40.0);
    slow.upsets = {Upset{.time = 5.0, .pitch = 10.0, .bank = 30.0, .heading = 95.0}};
    slow.panelRate = 18.0;
    Scenario fast = slow;
    fast.panelRate = 60.0;
    const FlightRecord one = Flown(slow), other = Flown(fast);
    ASSERT_EQ(one.samples.size(), other.samples.size());
    double apart = 0.0;
    for (size_t i = 0; i < one.samples.size(); ++i) {
        apart = std::max({apart, std::abs(one.samples[i].pitch - other.samples[i].pitch),
                          std::abs(one.samples[i].bank - other.samples[i].bank),
                          std::abs(one.samples[i].heading - other.samples[i].heading)});
    }
    EXPECT_LT(apart, 0.2);
    const FlightSample& a = one.samples.back();
    const FlightSample& b = other.samples.back();
    EXPECT_NEAR(a.pitch, b.pitch, 0.02);
    EXPECT_NEAR(a.bank, b.bank, 0.02);
    EXPECT_NEAR(a.heading, b.heading, 0.02);
}


PilotAction ActionAt(double time, void (*set)(PilotAction&)) {
    PilotAction action;
    action.time = time;
    set(action);
    return action;
}

const FlightSample& At(const FlightRecord& record, double time) {
    return record.samples.at(static_cast<size_t>(std::lround(time * 120.0)));
}

// Within the heading channel's 5-degree clamp the rudder alone brings the
// aircraft round to a held heading stepped by the RUD knob, once the drum
// has been clicked up to 12.
TEST(ClosedLoop, AStepOfTheHeldHeadingIsCapturedWithinTheClamp) {
    Scenario scenario = CruiseFlight(70.0);
    scenario.actions = {ActionAt(2.0, [](PilotAction& a) { a.rudderSensitivity = 12; }),
                        ActionAt(5.0, [](PilotAction& a) { a.heldHeading = 94.0; })};
    const FlightRecord record = Flown(scenario);
    EXPECT_EQ(At(record, 2.0).events, "rudderSensitivity=12");
    EXPECT_EQ(At(record, 5.0).events, "heldHeading=94");
    const FlightResponse response = MeasureFlight(record);
    ASSERT_EQ(response.steps.size(), 1u);
    const StepResponse& step = response.steps[0];
    EXPECT_STREQ(step.axis, "heading");
    EXPECT_EQ(step.from, 90.0);
    EXPECT_EQ(step.to, 94.0);
    ASSERT_TRUE(step.riseTime.has_value());
    ASSERT_TRUE(step.settlingTime.has_value());
    EXPECT_LT(*step.settlingTime, 40.0);
    EXPECT_NEAR(step.steadyError, 0.0, 0.2);
    EXPECT_FALSE(response.heading.oscillation.has_value());
}

// The ELE knob's clicks move the pitch setting and the loop's equilibrium
// with it; the AIL knob's the bank's.
TEST(ClosedLoop, SettingsClickedInFlightMoveTheHeldAttitude) {
    Scenario scenario = CruiseFlight(40.0);
    scenario.actions = {ActionAt(5.0, [](PilotAction& a) { a.pitchSetting = -4; }),
                        ActionAt(20.0, [](PilotAction& a) { a.bankSetting = 12; })};
    const FlightRecord record = Flown(scenario);
    EXPECT_EQ(At(record, 10.0).pitchSetpoint, 2.0);
    EXPECT_EQ(At(record, 25.0).bankSetpoint, 6.0);
    EXPECT_NEAR(MeanFrom(record, 35.0, PitchOf), 2.0, 0.25);
    EXPECT_NEAR(MeanFrom(record, 35.0, BankOf), 6.0, 0.25);
    const std::vector<StepResponse> steps = MeasureFlight(record).steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_STREQ(steps[0].axis, "pitch");
    EXPECT_STREQ(steps[1].axis, "bank");
}

// A doublet on the pitch channel is added to what the servo sends: the
// elevator moves, the loop pulls the nose back and the CSV's column shows
// the signal.
TEST(ClosedLoop, ADoubletIsAddedToTheServosCommand) {
    Scenario scenario = CruiseFlight(30.0);
    scenario.injections = {{.time = 10.0, .shape = CommandInjection::Shape::doublet, .channel = Channel::pitch,
                            .amplitude = 2000.0, .duration = 2.0}};
    const FlightRecord record = Flown(scenario);
    EXPECT_EQ(At(record, 10.5).injected.pitch, 2000);
    EXPECT_EQ(At(record, 11.5).injected.pitch, -2000);
    EXPECT_EQ(At(record, 12.5).injected.pitch, 0);
    double largest = 0.0;
    for (const FlightSample& s : record.samples) {
        largest = std::max(largest, std::abs(s.pitch - At(record, 9.0).pitch));
    }
    EXPECT_GT(largest, 0.5);
    EXPECT_NEAR(MeanFrom(record, 25.0, PitchOf), At(record, 9.0).pitch, 0.1);
}

TEST(ClosedLoop, ClickingOffInFlightDisengages) {
    Scenario scenario = CruiseFlight(6.0);
    scenario.actions = {ActionAt(4.0, [](PilotAction& a) { a.engage = false; })};
    const FlightRecord record = Flown(scenario);
    EXPECT_TRUE(At(record, 3.9).engaged);
    EXPECT_FALSE(At(record, 4.0).engaged);
    EXPECT_EQ(At(record, 4.0).events, "autopilot=off");
}

// A cruise stays inside the model's range; a start near the vertical with
// the autopilot off leaves it by the pitch at once and by the airspeed as
// the aircraft slows.
TEST(EnvelopeWatch, ACruiseStaysInsideAndAClimbNearTheVerticalLeaves) {
    const EnvelopeLimits limits = ModelEnvelope(LightAircraft(), CruiseAltitude);
    EXPECT_NEAR(limits.lowestAirspeed, 63.0, 2.0);
    const FlightRecord cruise = Flown(CruiseFlight(20.0));
    EXPECT_TRUE(EnvelopeExits(cruise, limits).empty());
    EXPECT_FALSE(OutsideFrom(cruise, limits, 0.0));

    Scenario steep;
    steep.duration = 10.0;
    steep.start.pitch = 85.0;
    const FlightRecord record = Flown(steep);
    const std::vector<EnvelopeExit> exits = EnvelopeExits(record, limits);
    ASSERT_GE(exits.size(), 2u);
    EXPECT_EQ(exits[0].time, 0.0);
    EXPECT_EQ(exits[0].what.rfind("pitch 85.0 beyond 75.0", 0), 0u);
    const bool slowed = std::any_of(exits.begin(), exits.end(),
                                    [](const EnvelopeExit& e) { return e.what.rfind("airspeed", 0) == 0; });
    EXPECT_TRUE(slowed);
    EXPECT_TRUE(OutsideFrom(record, limits, 5.0));
}


// A bound crossed by less than its figure's last decimal shows the decimals
// that make it true: never "-5.0 below -5.0".
TEST(EnvelopeWatch, SaysHowFarBeyondTheBoundTruthfully) {
    const struct {
        double alpha, beta, airspeed;
        const char* what;
    } cases[] = {
        {-5.04, 0.0, 100.0, "angle of attack -5.04 below -5.0"},
        {-5.0004, 0.0, 100.0, "angle of attack -5.0004 below -5.0"},
        {-7.3, 0.0, 100.0, "angle of attack -7.3 below -5.0"},
        {14.02, 0.0, 100.0, "angle of attack 14.02 above 14.0"},
        {0.0, -15.01, 100.0, "sideslip -15.01 beyond 15.0"},
        {0.0, 0.0, 49.98, "airspeed 49.98 kt below 50.0"},
    };
    EnvelopeLimits limits;
    limits.lowestAirspeed = 50.0;
    for (const auto& c : cases) {
        FlightRecord record;
        record.samples.push_back({.airspeed = c.airspeed, .alpha = c.alpha, .beta = c.beta});
        const std::vector<EnvelopeExit> exits = EnvelopeExits(record, limits);
        ASSERT_EQ(exits.size(), 1u) << c.what;
        EXPECT_EQ(exits[0].what, c.what);
    }
}

// With the roll damping of a slower-rolling aircraft of the class (a roll
// time constant of 0.3 s instead of 0.09) the bank channel, whose command
// stops at its clamp, rocks the wings for good: the detector finds it.
TEST(ClosedLoop, WeakRollDampingRocksTheWingsAndTheDetectorSaysSo) {
    Scenario scenario = CruiseFlight(60.0);
    scenario.upsets = {ModerateUpset(5.0)};
    scenario.aircraft.rollDamping = -0.12;
    const FlightResponse rocking = MeasureFlight(Flown(scenario));
    ASSERT_TRUE(rocking.bank.oscillation.has_value());
    EXPECT_NEAR(rocking.bank.oscillation->period, 1.5, 0.2);
    EXPECT_GT(rocking.bank.oscillation->amplitude, 3.0);

    scenario.aircraft.rollDamping.reset();
    EXPECT_FALSE(MeasureFlight(Flown(scenario)).bank.oscillation.has_value());
}

}  // namespace
}  // namespace loop
