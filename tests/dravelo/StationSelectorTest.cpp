#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dravelo/DraveloFixture.h"

// The number window: its two click halves, the station-step key event and
// the two-character number text.

namespace {

constexpr KeyEventRecord StationStep{StationStepEvent, 0};

std::string TextOfStation(int number) {
    return (number < 10 ? " " : "") + std::to_string(number);
}

struct ClickCase {
    int x;
    int y;
    int step;  // -1 previous, +1 next, 0 no reaction
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << "(" << c.x << ", " << c.y << ") -> " << c.step;
}

class NumberWindowClick : public DraveloTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(NumberWindowClick, StepsByTheHalfItHits) {
    const ClickCase c = GetParam();
    InstallAndUpdate();
    StationIndexValue() = 5;
    const ClickResult result = host.Click(c.x, c.y);
    if (c.step == 0) {
        EXPECT_FALSE(result.hit);
        EXPECT_FALSE(result.routineCalled);
        EXPECT_TRUE(host.KeyEvents().empty());
        EXPECT_EQ(StationIndexValue(), 5);
        return;
    }
    ASSERT_TRUE(result.hit);
    EXPECT_TRUE(result.routineCalled);
    EXPECT_EQ(result.routineResult, 0);
    EXPECT_EQ(result.eventSent, 0);  // the routine sends the event itself
    EXPECT_EQ(result.area->cursor, c.step < 0 ? 2 : 1);
    EXPECT_EQ(host.KeyEvents(), std::vector<KeyEventRecord>{StationStep});
    EXPECT_EQ(StationIndexValue(), 5 + c.step);
}

INSTANTIATE_TEST_SUITE_P(
    LeftHalf, NumberWindowClick,
    testing::Values(ClickCase{13, 250, -1}, ClickCase{39, 250, -1}, ClickCase{13, 297, -1},
                    ClickCase{39, 297, -1}, ClickCase{26, 273, -1}));
INSTANTIATE_TEST_SUITE_P(
    RightHalf, NumberWindowClick,
    testing::Values(ClickCase{42, 250, +1}, ClickCase{68, 250, +1}, ClickCase{42, 297, +1},
                    ClickCase{68, 297, +1}, ClickCase{55, 273, +1}));
INSTANTIATE_TEST_SUITE_P(
    Outside, NumberWindowClick,
    testing::Values(ClickCase{40, 250, 0}, ClickCase{41, 297, 0}, ClickCase{40, 273, 0},
                    ClickCase{41, 273, 0}, ClickCase{12, 273, 0}, ClickCase{69, 273, 0},
                    ClickCase{26, 249, 0}, ClickCase{55, 298, 0}, ClickCase{150, 151, 0}));

class StationWalk : public DraveloTest, public testing::WithParamInterface<int> {};

// Twenty clicks one way (+1 next, -1 previous) show every station once, end
// back at station 1 and send one step event each.
TEST_P(StationWalk, ShowsEveryStationAndWrapsRound) {
    const int step = GetParam();
    InstallAndUpdate();
    EXPECT_EQ(NumberText(), " 1");
    for (int click = 1; click <= 20; ++click) {
        if (step > 0) {
            ClickNext();
        } else {
            ClickPrevious();
        }
        host.Update();
        const int number = (step * click % 20 + 20) % 20 + 1;
        EXPECT_EQ(NumberText(), TextOfStation(number)) << "after " << click << " clicks";
        EXPECT_EQ(StationIndexValue(), number - 1);
    }
    EXPECT_EQ(NumberText(), " 1");
    EXPECT_EQ(host.KeyEvents(), std::vector<KeyEventRecord>(20, StationStep));
}

INSTANTIATE_TEST_SUITE_P(Directions, StationWalk, testing::Values(+1, -1),
                         [](const auto& info) { return info.param > 0 ? "Next" : "Previous"; });

using StationSelector = DraveloTest;

// A click changes only the selection; the text follows at the next update.
TEST_F(StationSelector, TextFollowsAtTheNextUpdate) {
    InstallAndUpdate();
    ClickNext();
    EXPECT_EQ(NumberText(), " 1");
    EXPECT_EQ(StationIndexValue(), 1);
    host.Update();
    EXPECT_EQ(NumberText(), " 2");
}

// The event must reach the host while the selection still holds its old value.
StringElement* watchedNumber = nullptr;
SendKeyEventService hostSendKeyEvent = nullptr;
std::vector<double> selectionAtEvent;

void HOSTCALL WatchingSendKeyEvent(int32_t event, int32_t value) {
    selectionAtEvent.push_back(watchedNumber->variables[0].value);
    hostSendKeyEvent(event, value);
}

TEST_F(StationSelector, SendsTheStepEventBeforeTheSelectionChanges) {
    InstallAndUpdate();
    watchedNumber = &StationNumber();
    selectionAtEvent.clear();
    hostSendKeyEvent = host.Services().sendKeyEvent;
    PanelServiceTable watching = host.Services();
    watching.sendKeyEvent = WatchingSendKeyEvent;
    host.SetServices(watching);
    ClickNext();
    ClickNext();
    ClickPrevious();
    ClickPrevious();
    ClickPrevious();
    watching.sendKeyEvent = hostSendKeyEvent;
    host.SetServices(watching);
    EXPECT_EQ(selectionAtEvent, (std::vector<double>{0, 1, 2, 1, 0}));
    EXPECT_EQ(host.KeyEvents(), std::vector<KeyEventRecord>(5, StationStep));
    EXPECT_EQ(StationIndexValue(), 19);
}

class NumberWindowText : public DraveloTest, public testing::WithParamInterface<int> {};

// Always two characters, right-aligned; the callback answers the selection
// itself, not the number shown.
TEST_P(NumberWindowText, IsTwoCharactersAndTheCallbackReturnsTheSelection) {
    const int index = GetParam();
    InstallAndUpdate();
    StationIndexValue() = index;
    host.Update();
    EXPECT_EQ(NumberText(), TextOfStation(index + 1));
    EXPECT_EQ(NumberText().size(), 2u);
    StringElement& number = StationNumber();
    EXPECT_EQ(number.callback(&number), index);
}

INSTANTIATE_TEST_SUITE_P(Selections, NumberWindowText, testing::Values(0, 6, 8, 9, 11, 19));

}  // namespace
