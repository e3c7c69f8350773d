/*
 * Clicks each knob action through the host and checks the one setting it steps or resets in the
 * shared block. KnobTest fills every field with Bystander, puts the case's start value into the
 * knob's field, installs, clicks once and compares the whole block; its cases cover the limits,
 * values beyond them and the int32 extremes. Further tests hold a knob over many clicks, step a
 * value another module wrote after install, and click with the block's mapping or its view made to
 * fail.
 */
#include <string>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

using autopilot::Int32Max;
using autopilot::Int32Min;
using autopilot::Settings;

namespace {

// The knob action areas, each by a point inside it on the face: area corner
// plus the action's box, as the mouse list lays them out.
enum class Knob {
    RudderDown, RudderReset, RudderUp,
    AileronDown, AileronReset, AileronUp,
    ElevatorDown, ElevatorReset, ElevatorUp,
    BankUp, BankDown,
    PitchDown, PitchUp,
};

// A knob action as a click point on the face and the Settings field it acts on.
struct KnobSpot {
    Knob knob;
    const char* name;
    int x;
    int y;
    int32_t Settings::*field;
};

void PrintTo(const KnobSpot& value, std::ostream* out) {
    *out << value.name;
}

// Each point is the area corner plus an offset inside the action box: RudderUp at 129 + 123 = 252
// falls in x 230 to 273, and BankUp at 338 + 14 = 352 falls in the AIL knob's left half, x 338 to
// 365.
constexpr KnobSpot Spots[] = {
    {Knob::RudderDown, "RudderSensitivityDown", 129 + 22, 416 + 5, &Settings::rudderSensitivity},
    {Knob::RudderReset, "RudderSensitivityReset", 129 + 73, 416 + 5, &Settings::rudderSensitivity},
    {Knob::RudderUp, "RudderSensitivityUp", 129 + 123, 416 + 5, &Settings::rudderSensitivity},
    {Knob::AileronDown, "AileronSensitivityDown", 365 + 22, 416 + 5, &Settings::aileronSensitivity},
    {Knob::AileronReset, "AileronSensitivityReset", 365 + 73, 416 + 5, &Settings::aileronSensitivity},
    {Knob::AileronUp, "AileronSensitivityUp", 365 + 123, 416 + 5, &Settings::aileronSensitivity},
    {Knob::ElevatorDown, "ElevatorSensitivityDown", 591 + 22, 416 + 5, &Settings::elevatorSensitivity},
    {Knob::ElevatorReset, "ElevatorSensitivityReset", 591 + 73, 416 + 5, &Settings::elevatorSensitivity},
    {Knob::ElevatorUp, "ElevatorSensitivityUp", 591 + 123, 416 + 5, &Settings::elevatorSensitivity},
    {Knob::BankUp, "BankSettingUp", 338 + 14, 13 + 30, &Settings::bankSetting},
    {Knob::BankDown, "BankSettingDown", 338 + 47, 13 + 30, &Settings::bankSetting},
    {Knob::PitchDown, "PitchSettingDown", 580 + 18, 13 + 38, &Settings::pitchSetting},
    {Knob::PitchUp, "PitchSettingUp", 580 + 60, 13 + 38, &Settings::pitchSetting},
};

// Linear search by knob; every Knob has a row in Spots, and Spots[0] only gives the function a
// return on every path.
const KnobSpot& SpotOf(Knob knob) {
    for (const KnobSpot& spot : Spots) {
        if (spot.knob == knob) {
            return spot;
        }
    }
    return Spots[0];
}

// Every field but the one under test holds this, to show it stays.
constexpr int32_t Bystander = 7;

struct KnobCase {
    // A std::string so the test-name generator can return it as it is.
    std::string name;
    Knob knob;
    int32_t before;
    int32_t after;
};

void PrintTo(const KnobCase& value, std::ostream* out) {
    *out << value.name;
}

// Limits read off these rows: sensitivities stop at plus or minus 24, pitch at 40 and bank at 80,
// and Reset gives 0 from any value. Each row is one click, such as RudderUp from 23 to 24 and then
// 24 staying 24.
std::vector<KnobCase> KnobCases() {
    return {
        {"RudderUpSteps", Knob::RudderUp, 0, 1},
        {"RudderUpReachesTheLimit", Knob::RudderUp, 23, 24},
        {"RudderUpAtTheLimitStays", Knob::RudderUp, 24, 24},
        {"RudderUpFromTheLowerLimit", Knob::RudderUp, -24, -23},
        {"RudderDownSteps", Knob::RudderDown, 0, -1},
        {"RudderDownReachesTheLimit", Knob::RudderDown, -23, -24},
        {"RudderDownAtTheLimitStays", Knob::RudderDown, -24, -24},
        {"RudderResetFromAnyValue", Knob::RudderReset, -17, 0},
        {"AileronUpAtTheLimitStays", Knob::AileronUp, 24, 24},
        {"AileronDownAtTheLimitStays", Knob::AileronDown, -24, -24},
        {"AileronUpSteps", Knob::AileronUp, 5, 6},
        {"AileronDownSteps", Knob::AileronDown, 5, 4},
        {"AileronReset", Knob::AileronReset, 24, 0},
        {"ElevatorUpAtTheLimitStays", Knob::ElevatorUp, 24, 24},
        {"ElevatorDownAtTheLimitStays", Knob::ElevatorDown, -24, -24},
        {"ElevatorUpSteps", Knob::ElevatorUp, -5, -4},
        {"ElevatorDownSteps", Knob::ElevatorDown, -5, -6},
        {"ElevatorReset", Knob::ElevatorReset, -24, 0},
        {"PitchUpAtTheLimitStays", Knob::PitchUp, 40, 40},
        {"PitchUpReachesTheLimit", Knob::PitchUp, 39, 40},
        {"PitchDownAtTheLimitStays", Knob::PitchDown, -40, -40},
        {"PitchDownReachesTheLimit", Knob::PitchDown, -39, -40},
        {"PitchUpSteps", Knob::PitchUp, 0, 1},
        {"BankUpAtTheLimitStays", Knob::BankUp, 80, 80},
        {"BankUpReachesTheLimit", Knob::BankUp, 79, 80},
        {"BankDownAtTheLimitStays", Knob::BankDown, -80, -80},
        {"BankDownReachesTheLimit", Knob::BankDown, -79, -80},
        {"BankDownSteps", Knob::BankDown, 0, -1},
        // Values only another module can leave: Up never climbs beyond the
        // limit, Down steps down from above it, and nothing wraps.
        {"RudderUpAboveTheLimitStays", Knob::RudderUp, 30, 30},
        {"RudderDownAboveTheLimitSteps", Knob::RudderDown, 30, 29},
        {"RudderUpBelowTheLimitSteps", Knob::RudderUp, -30, -29},
        {"RudderDownBelowTheLimitStays", Knob::RudderDown, -30, -30},
        {"BankUpBelowTheLimitSteps", Knob::BankUp, -81, -80},
        {"BankDownBelowTheLimitStays", Knob::BankDown, -81, -81},
        {"RudderUpAtInt32MaxStays", Knob::RudderUp, Int32Max, Int32Max},
        {"RudderDownAtInt32MaxSteps", Knob::RudderDown, Int32Max, Int32Max - 1},
        {"RudderUpAtInt32MinSteps", Knob::RudderUp, Int32Min, Int32Min + 1},
        {"RudderDownAtInt32MinStays", Knob::RudderDown, Int32Min, Int32Min},
        {"AileronDownAtInt32MaxSteps", Knob::AileronDown, Int32Max, Int32Max - 1},
        {"ElevatorUpAtInt32MinSteps", Knob::ElevatorUp, Int32Min, Int32Min + 1},
        {"PitchUpAtInt32MaxStays", Knob::PitchUp, Int32Max, Int32Max},
        {"PitchDownAtInt32MinStays", Knob::PitchDown, Int32Min, Int32Min},
        {"PitchDownAtInt32MaxSteps", Knob::PitchDown, Int32Max, Int32Max - 1},
        {"BankUpAtInt32MinSteps", Knob::BankUp, Int32Min, Int32Min + 1},
        {"BankDownAtInt32MinStays", Knob::BankDown, Int32Min, Int32Min},
        {"BankUpAtInt32MaxStays", Knob::BankUp, Int32Max, Int32Max},
        {"RudderResetFromInt32Min", Knob::RudderReset, Int32Min, 0},
        {"ElevatorResetFromInt32Max", Knob::ElevatorReset, Int32Max, 0},
    };
}

Settings AllBystanders() {
    return {Bystander, Bystander, Bystander, Bystander, Bystander};
}

class KnobTest : public AutopilotFixture, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(KnobTest, ClickStepsOrResetsItsFieldOnly) {
    const KnobCase& knobCase = GetParam();
    const KnobSpot& spot = SpotOf(knobCase.knob);
    Settings before = AllBystanders();
    // Only the tested field leaves Bystander, so a change anywhere else shows in the whole-block
    // comparison below.
    before.*spot.field = knobCase.before;
    Block() = before;
    host.Install();

    const ClickResult click = host.Click(spot.x, spot.y);

    // Knobs act only through their routine, which returns 1 and sends no event, so no key event is
    // recorded either.
    EXPECT_TRUE(click.routineCalled) << spot.name;
    EXPECT_EQ(click.routineResult, 1);
    EXPECT_EQ(click.eventSent, 0);
    Settings expected = AllBystanders();
    expected.*spot.field = knobCase.after;
    EXPECT_EQ(Block(), expected);
    EXPECT_TRUE(host.KeyEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Knobs, KnobTest, ::testing::ValuesIn(KnobCases()),
                         [](const auto& info) { return info.param.name; });

// Holding a knob repeats its routine: the value walks to the limit and stops.
TEST_F(AutopilotFixture, HoldingAKnobWalksToTheLimitAndStops) {
    host.Install();
    const KnobSpot& up = SpotOf(Knob::PitchUp);
    // Every click in the hold must still return 1, including those made once the value sits at its
    // limit.
    for (int click = 0; click < 50; ++click) {
        EXPECT_EQ(host.Click(up.x, up.y).routineResult, 1);
    }
    EXPECT_EQ(Block().pitchSetting, 40);
    const KnobSpot& down = SpotOf(Knob::BankDown);
    for (int click = 0; click < 100; ++click) {
        host.Click(down.x, down.y);
    }
    EXPECT_EQ(Block().bankSetting, -80);
}

// The knobs of every instance work on one block: what another module writes
// is what the next click steps from.
TEST_F(AutopilotFixture, KnobsStepWhatAnotherModuleWrote) {
    host.Install();
    // Written after Install straight into the block; the click must step from 12.
    Block().rudderSensitivity = 12;
    const KnobSpot& up = SpotOf(Knob::RudderUp);
    host.Click(up.x, up.y);
    EXPECT_EQ(Block().rudderSensitivity, 13);
}

class KnobWithoutBlockTest : public AutopilotFixture, public ::testing::WithParamInterface<KnobSpot> {};

// The block of that name exists, but this gauge could not map it: every
// click is consumed and the values stay.
TEST_P(KnobWithoutBlockTest, ClickReturnsOneAndChangesNothing) {
    // Distinct values in every field, so any change by a click would show.
    const Settings values{3, -4, 5, -6, 70};
    Block() = values;
    // Set before Install so the failure falls on the gauge's own mapping of the block.
    WinShim::FailNextMapping(5);
    host.Install();

    const ClickResult click = host.Click(GetParam().x, GetParam().y);

    EXPECT_TRUE(click.routineCalled);
    EXPECT_EQ(click.routineResult, 1);
    EXPECT_EQ(Block(), values);
    // After the failed mapping the gauge holds no view of the block.
    EXPECT_EQ(WinShim::LiveViewCount(autopilot::BlockName), 0);
}

INSTANTIATE_TEST_SUITE_P(Knobs, KnobWithoutBlockTest, ::testing::ValuesIn(Spots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutopilotFixture, KnobsWithAFailedViewChangeNothing) {
    // The view failure is set before Install; afterwards the block must still exist, and every
    // click must leave it all zero.
    WinShim::FailNextView();
    host.Install();
    for (const KnobSpot& spot : Spots) {
        EXPECT_EQ(host.Click(spot.x, spot.y).routineResult, 1) << spot.name;
    }
    ASSERT_NE(ExistingBlock(), nullptr);
    EXPECT_EQ(*ExistingBlock(), Settings{});
}

}  // namespace
