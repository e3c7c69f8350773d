#include "host/HostState.h"
#include "tests/host/HostTestGauge.h"

namespace {

using MouseList = HostTestGauge;

struct HitCase {
    int x;
    int y;
    int entry;  // -1: no action area takes the click
    const char* why;
};

const HitCase hitCases[] = {
    {10, 20, 2, "top-left corner of an action box is in"},
    {49, 69, 2, "last column and row of the box are in"},
    {50, 20, 3, "right edge is out: the next box takes it"},
    {109, 69, 3, "last pixel of the second box"},
    {110, 20, -1, "right edge of the group's last box"},
    {10, 70, -1, "bottom edge is out"},
    {9, 20, -1, "left of the box"},
    {45, 40, 2, "overlap: the first area in list order wins"},
    {55, 40, 3, "the overlapped third box never gets a click"},
    {120, 10, 11, "boxes are relative to their group's corner"},
    {152, 15, 9, "an action box reaching past its group counts where it lies"},
    {125, 35, -1, "an area that reacts to no button"},
    {160, 110, -1, "a group with a help text only"},
    {0, 0, -1, "the outer area has no action"},
};

TEST_F(MouseList, ActionAreasByTheListRules) {
    host.Install();
    for (const HitCase& hit : hitCases) {
        SCOPED_TRACE(hit.why);
        const MouseRect* area = host.ActionAreaAt(hit.x, hit.y);
        const int entry = area != nullptr ? static_cast<int>(area - host.MouseList()) : -1;
        EXPECT_EQ(entry, hit.entry) << "at " << hit.x << "," << hit.y;
    }
}

TEST_F(MouseList, ActionBoxesInFacePixels) {
    host.Install();
    const std::vector<MouseActionArea> areas = host.ActionAreas();
    ASSERT_EQ(areas.size(), 6u);
    const PixelBox box = *ActionBoxOf(host, 9);
    EXPECT_EQ(box.x, 145);
    EXPECT_EQ(box.y, 10);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 10);
}

TEST_F(MouseList, ClickCallsTheRoutineWithPositionAndButton) {
    host.Install();
    const ClickResult click = host.Click(30, 40);
    EXPECT_TRUE(click.hit);
    EXPECT_EQ(click.entryIndex, 2);
    EXPECT_TRUE(click.routineCalled);
    EXPECT_EQ(click.routineResult, TestMouseRoutineResult);
    EXPECT_EQ(click.eventSent, 0);
    EXPECT_EQ(Probe().mouseCalls, 1);
    EXPECT_EQ(Probe().lastMouseRoutine, 1);
    EXPECT_EQ(Probe().lastMousePosition, 30u | 40u << 16);
    EXPECT_EQ(Probe().lastMouseFlags, MouseLeftClick);
    EXPECT_TRUE(host.KeyEvents().empty());
}

TEST_F(MouseList, ClickOnAnEventAreaSendsItsEventWithValueZero) {
    host.Install();
    const ClickResult click = ClickCenterOf(host, *ActionBoxOf(host, 3));
    EXPECT_TRUE(click.hit);
    EXPECT_FALSE(click.routineCalled);
    EXPECT_EQ(click.eventSent, GyroHeadingRightEvent);
    EXPECT_EQ(host.KeyEvents(), (std::vector<KeyEventRecord>{{GyroHeadingRightEvent, 0}}));
    EXPECT_EQ(host.Variable(GyroHeadingToken), 1.0);

    host.Click(120, 10);
    EXPECT_EQ(host.Variable(AutopilotStateToken), 1.0);
    EXPECT_EQ(Probe().mouseCalls, 0);
}

TEST_F(MouseList, ClicksReachNothingWhileTheListIsNotRegistered) {
    EXPECT_FALSE(host.Click(30, 40).hit);
    host.Install();
    host.Kill();
    EXPECT_FALSE(host.Click(30, 40).hit);
    EXPECT_FALSE(host.Click(60, 40).hit);
    EXPECT_EQ(Probe().mouseCalls, 0);
    EXPECT_TRUE(host.KeyEvents().empty());
}

TEST_F(MouseList, MalformedListsAreReported) {
    const MouseRect end{};
    MouseRect actionOutsideAreas[] = {end, end};
    actionOutsideAreas[0].kind = MouseAction;
    std::vector<MouseRect> neverEnds(4096, end);
    neverEnds[0].kind = MouseAreaOpen;
    for (size_t i = 1; i < neverEnds.size(); ++i) {
        neverEnds[i].kind = MouseAction;
    }
    for (MouseRect* list : {actionOutsideAreas, neverEnds.data()}) {
        PixelSize size{10, 10};
        host.Services().installMouseList(list, &host.Header(), &size);
        EXPECT_EQ(host.Errors().size(), 1u);
        host.ClearErrors();
    }
}

}  // namespace

namespace {

constexpr MouseRect Entry(int32_t kind, PixelBox box) {
    return {.kind = kind, .box = box, .cursor = -1, .helpId = 0, .mouseFlags = MouseLeftClick,
            .eventId = 0, .routine = nullptr, .routineData = 0};
}

struct FarBoxCase {
    int32_t groupX;
    int32_t boxX;
    const char* error;  // empty: the box is listed
};

// The gauge chooses both the group's corner and the box's: a sum beyond 32
// bits must not wrap round to a box near the face.
TEST(MouseListSums, ABoxBeyondThe32BitFaceIsRefusedNotWrapped) {
    const FarBoxCase cases[] = {
        {2147483000, 647, ""},
        {2147483000, 648, "mouse list entry 2 lies beyond the face's 32-bit coordinates"},
        {2147483000, 2147483000, "mouse list entry 2 lies beyond the face's 32-bit coordinates"},
        {-2147483000, -2147483000, "mouse list entry 2 lies beyond the face's 32-bit coordinates"},
    };
    for (const FarBoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.groupX) + " + " + std::to_string(c.boxX));
        const MouseRect list[] = {
            Entry(MouseAreaOpen, {0, 0, 0, 0}),         Entry(MouseAreaOpen, {c.groupX, 0, 10, 10}),
            Entry(MouseAction, {c.boxX, 0, 10, 10}),    Entry(MouseAreaClose, {}),
            Entry(MouseAreaClose, {}),                  Entry(MouseListEnd, {}),
        };
        std::string error;
        const std::vector<MouseActionArea> areas = ListActionAreas(list, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(areas.size(), *c.error == '\0' ? 1u : 0u);
    }
}

}  // namespace
