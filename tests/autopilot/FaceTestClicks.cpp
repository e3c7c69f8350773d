/*
 * Clicks the installed autopilot face through the host and checks which list entry each click
 * lands on and what it does. FaceClickFixture writes Preset into the shared settings block and
 * drops the key events and help requests left from installing, so every test starts from known
 * settings. ClickAtTheCentreReachesItsAction clicks the centre of each action area in ClickCases
 * and, by the case's Effect, checks the host event, the changed setting, the switch state or the
 * help request. FaceClickPointTest probes box edges and gaps, and a last test clicks On twice.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"
#include "winshim/ShimControl.h"

namespace {

// OnEvent and OffEvent are the key events the two switch parts produce, and StateToken is the host
// variable holding the switch state; Click and Repeat are the flags expected on the switch and
// plate areas and on the knob and drum areas.
constexpr int32_t OnEvent = 65792;
constexpr int32_t OffEvent = 65791;
constexpr int32_t StateToken = 103;
constexpr uint32_t Click = 0x20000000;
constexpr uint32_t Repeat = 0x20200000;

using autopilot::Settings;
using Setting = int32_t Settings::*;

// Pointers to members of Settings, so a SettingChange case can name the one field its click should
// change and the test can write into a copy of Preset through it.
constexpr Setting Rudder = &Settings::rudderSensitivity;
constexpr Setting Aileron = &Settings::aileronSensitivity;
constexpr Setting Elevator = &Settings::elevatorSensitivity;
constexpr Setting Pitch = &Settings::pitchSetting;
constexpr Setting Bank = &Settings::bankSetting;

// Settings in place before each click, away from every limit and from 0.
constexpr Settings Preset = {5, -5, 7, 3, -3};

enum class Effect { HostEvent, SettingChange, SwitchOn, SwitchOff, Help };

// One action area: where it sits, what its list entry must hold and what a click at its centre
// must do; the fields after effect are read only for the Effect noted beside them.
struct ClickCase {
    const char* name;
    int entry;        // as numbered in the list, from 1
    PixelPoint area;  // top-left of the enclosing area, face pixels
    PixelBox box;     // relative to the area
    int32_t cursor;
    uint32_t flags;
    Effect effect;
    int32_t event = 0;         // HostEvent
    Setting setting = nullptr;  // SettingChange
    int32_t settingAfter = 0;   // SettingChange, from Preset
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

// Each row gives the corner of the enclosing open entry, which FaceTestMouseList checks under the
// same numbers, and the action box relative to it. Setting values are Preset moved one step or
// reset: rudder 5 becomes 4, 0 or 6, and bank -3 becomes -2 on the AIL knob's left half and -4 on
// its right.
std::vector<ClickCase> ClickCases() {
    using enum Effect;
    return {
        {"CagingKnobLeft", 5, {127, 355}, {0, 0, 30, 60}, 2, Repeat, HostEvent, 65878},
        {"CagingKnobRight", 6, {127, 355}, {35, 0, 32, 60}, 1, Repeat, HostEvent, 65877},
        {"RudKnobLeft", 9, {241, 13}, {0, 0, 36, 76}, 2, Repeat, HostEvent, 65880},
        {"RudKnobRight", 10, {241, 13}, {41, 0, 38, 76}, 1, Repeat, HostEvent, 65879},
        {"AilKnobLeftBankUp", 17, {338, 13}, {0, 0, 28, 60}, 2, Repeat, SettingChange, 0, Bank, -2},
        {"AilKnobRightBankDown", 18, {338, 13}, {32, 0, 30, 60}, 1, Repeat, SettingChange, 0, Bank, -4},
        {"EleKnobLeftPitchDown", 21, {580, 13}, {0, 0, 36, 76}, 2, Repeat, SettingChange, 0, Pitch, 2},
        {"EleKnobRightPitchUp", 22, {580, 13}, {41, 0, 38, 76}, 1, Repeat, SettingChange, 0, Pitch, 4},
        {"SwitchOn", 25, {578, 329}, {0, 12, 24, 52}, 1, Click, SwitchOn},
        {"SwitchOff", 26, {578, 329}, {57, 12, 24, 52}, 2, Click, SwitchOff},
        {"InstructionPlate", 29, {624, 204}, {10, 10, 102, 99}, 5, Click, Help},
        {"RudderDown", 32, {129, 416}, {0, 0, 44, 28}, 2, Repeat, SettingChange, 0, Rudder, 4},
        {"RudderReset", 33, {129, 416}, {53, 0, 40, 28}, 5, Repeat, SettingChange, 0, Rudder, 0},
        {"RudderUp", 34, {129, 416}, {101, 0, 44, 28}, 1, Repeat, SettingChange, 0, Rudder, 6},
        {"AileronDown", 37, {365, 416}, {0, 0, 44, 28}, 2, Repeat, SettingChange, 0, Aileron, -6},
        {"AileronReset", 38, {365, 416}, {53, 0, 40, 28}, 5, Repeat, SettingChange, 0, Aileron, 0},
        {"AileronUp", 39, {365, 416}, {101, 0, 44, 28}, 1, Repeat, SettingChange, 0, Aileron, -4},
        {"ElevatorDown", 42, {591, 416}, {0, 0, 44, 28}, 2, Repeat, SettingChange, 0, Elevator, 6},
        {"ElevatorReset", 43, {591, 416}, {53, 0, 40, 28}, 5, Repeat, SettingChange, 0, Elevator, 0},
        {"ElevatorUp", 44, {591, 416}, {101, 0, 44, 28}, 1, Repeat, SettingChange, 0, Elevator, 8},
    };
}

// Box sizes are halved by integer division, so odd sizes round down: CagingKnobLeft gives (127 + 0
// + 30/2, 355 + 0 + 60/2) = (142, 385), and RudKnobRight gives (241 + 41 + 19, 13 + 0 + 38) =
// (301, 51).
PixelPoint CentreOf(const ClickCase& c) {
    return {c.area.x + c.box.x + c.box.width / 2, c.area.y + c.box.y + c.box.height / 2};
}

class FaceClickFixture : public InstalledAutopilotFixture {
protected:
    void SetUp() override {
        InstalledAutopilotFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Block() = Preset;
        // Taken and dropped so that the KeyEvents and HelpRequests checks see only what the test's
        // own click produces.
        host.TakeKeyEvents();
        WinShim::ClearHelpRequests();
    }

    // Update runs first so the element states follow the latest variables; the engage switch's one
    // value source carries token 103, StateToken, as FaceTestTree expects, so its raw value
    // follows the switch state.
    double EngageSwitchState() {
        host.Update();
        return host.Elements().at(EngageSwitch).sources.at(0).raw;
    }
};

class FaceClickTest : public FaceClickFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FaceClickTest, ClickAtTheCentreReachesItsAction) {
    const ClickCase& c = GetParam();
    // The off part is clicked from the on state, so the change to 0.0 checked below is one this
    // click made.
    if (c.effect == Effect::SwitchOff) {
        host.SetVariable(StateToken, 1.0);
    }
    const PixelPoint centre = CentreOf(c);

    const ClickResult result = host.Click(centre.x, centre.y);

    // ASSERT stops the test on a miss, before result.area is read below.
    ASSERT_TRUE(result.hit) << "at " << centre.x << ", " << centre.y;
    // entryIndex counts from 0 while the cases number entries from 1, so entry 5 is index 4.
    EXPECT_EQ(result.entryIndex, c.entry - 1);
    EXPECT_EQ(result.area->cursor, c.cursor);
    EXPECT_EQ(result.area->mouseFlags, c.flags);
    // An event area sends its event without a routine: exactly one key event, and the settings
    // stay at Preset.
    if (c.effect == Effect::HostEvent) {
        EXPECT_FALSE(result.routineCalled);
        EXPECT_EQ(result.eventSent, c.event);
        ASSERT_EQ(host.KeyEvents().size(), 1u);
        EXPECT_EQ(host.KeyEvents()[0].event, c.event);
        EXPECT_EQ(BlockSettings(), Preset);
        return;
    }
    // Every other area runs a routine that returns 1 and sends no event through the area itself;
    // the switch routines still record key events, checked below.
    EXPECT_TRUE(result.routineCalled);
    EXPECT_EQ(result.routineResult, 1);
    EXPECT_EQ(result.eventSent, 0);
    const size_t helpRequests = WinShim::HelpRequests().size();
    switch (c.effect) {
        case Effect::SettingChange: {
            // For RudderDown this sets rudderSensitivity to 4 and leaves the other four fields at
            // Preset, so a stray change anywhere fails the comparison.
            Settings expected = Preset;
            expected.*c.setting = c.settingAfter;
            EXPECT_EQ(BlockSettings(), expected);
            EXPECT_TRUE(host.KeyEvents().empty());
            EXPECT_EQ(helpRequests, 0u);
            break;
        }
        case Effect::SwitchOn:
            EXPECT_EQ(host.KeyEvents(), (std::vector<KeyEventRecord>{{OnEvent, 1}}));
            EXPECT_EQ(host.Variable(StateToken), 1.0);
            EXPECT_EQ(EngageSwitchState(), 1.0);
            break;
        case Effect::SwitchOff:
            EXPECT_EQ(host.KeyEvents(), (std::vector<KeyEventRecord>{{OffEvent, 1}}));
            EXPECT_EQ(host.Variable(StateToken), 0.0);
            EXPECT_EQ(EngageSwitchState(), 0.0);
            break;
        case Effect::Help: {
            const std::vector<WinShim::HelpRequest> requests = WinShim::HelpRequests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].owner, nullptr);
            EXPECT_EQ(requests[0].file, "gauges/KESTOR.TRIAD.HLP");
            EXPECT_EQ(requests[0].command, 3u);
            EXPECT_EQ(requests[0].data, 0u);
            EXPECT_TRUE(host.KeyEvents().empty());
            EXPECT_EQ(BlockSettings(), Preset);
            break;
        }
        case Effect::HostEvent:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(ActionAreas, FaceClickTest, ::testing::ValuesIn(ClickCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
    const char* name;
    PixelPoint point;
    int entry;  // the action area hit, as numbered in the list; 0 for none
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name << " (" << c.point.x << ", " << c.point.y << ")";
}

class FaceClickPointTest : public FaceClickFixture, public ::testing::WithParamInterface<PointCase> {};

// Boxes cover [x, x + width) by [y, y + height); the sensitivity areas reach
// below the face and their right action areas a pixel past the area.
TEST_P(FaceClickPointTest, PointHitsOnlyItsArea) {
    // Taken before the click so a miss can be shown to leave the switch state as it was.
    const PointCase& c = GetParam();
    const double stateBefore = host.Variable(StateToken);

    const ClickResult result = host.Click(c.point.x, c.point.y);

    if (c.entry != 0) {
        ASSERT_TRUE(result.hit);
        EXPECT_EQ(result.entryIndex, c.entry - 1);
        return;
    }
    EXPECT_FALSE(result.hit) << "entry " << result.entryIndex + 1;
    EXPECT_FALSE(result.routineCalled);
    EXPECT_TRUE(host.KeyEvents().empty());
    EXPECT_TRUE(WinShim::HelpRequests().empty());
    EXPECT_EQ(BlockSettings(), Preset);
    EXPECT_EQ(host.Variable(StateToken), stateBefore);
}

// Edges traced from the boxes: the caging left half spans x 127 to 156, so 157 misses and 162
// starts the right half; the On part spans y 341 to 392; RudderDown ends at x 172 and RudderReset
// starts at 182, so 177 lies between; the RudderUp action spans x 230 to 273 while its area ends
// at 272; the rudder areas end at y 443.
INSTANTIATE_TEST_SUITE_P(
    FacePoints, FaceClickPointTest,
    ::testing::Values(PointCase{"OutsideEveryArea", {20, 20}, 0},
                      PointCase{"GyroAreaHasOnlyHelp", {100, 150}, 0},
                      PointCase{"HorizonAreaHasOnlyHelp", {480, 200}, 0},
                      PointCase{"VacuumAreaHasOnlyHelp", {700, 100}, 0},
                      PointCase{"JustRightOfCagingLeftHalf", {157, 385}, 0},
                      PointCase{"CagingRightHalfTopLeftCorner", {162, 355}, 6},
                      PointCase{"BetweenSwitchParts", {615, 370}, 0},
                      PointCase{"OnPartBottomRow", {578, 392}, 25},
                      PointCase{"BelowOnPart", {578, 393}, 0},
                      PointCase{"AilKnobBelowItsActions", {350, 80}, 0},
                      PointCase{"InstructionPlateBorder", {627, 207}, 0},
                      PointCase{"BetweenRudderDownAndReset", {177, 425}, 0},
                      PointCase{"RudderUpOnePixelPastItsArea", {273, 430}, 34},
                      PointCase{"RudderDownBelowTheFace", {150, 443}, 32},
                      PointCase{"BelowTheDrumAreas", {150, 444}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// (590, 367) is the centre of the On box {0, 12, 24, 52} at (578, 329); a repeated On click
// produces a second identical record and the state stays 1.
TEST_F(FaceClickFixture, OnWhileAlreadyOnSendsItsEventAgain) {
    const PixelPoint on = {578 + 12, 329 + 38};
    host.Click(on.x, on.y);
    host.Click(on.x, on.y);
    EXPECT_EQ(host.KeyEvents(), (std::vector<KeyEventRecord>{{OnEvent, 1}, {OnEvent, 1}}));
    EXPECT_EQ(host.Variable(StateToken), 1.0);
}

}  // namespace
