#include <cmath>

#include "host/CompassHeading.h"
#include "tests/host/HostTestGauge.h"

namespace {

using KeyEvents = HostTestGauge;

struct MeaningCase {
    int32_t event;
    int32_t token;
    double before;
    double after;
};

// 103 follows the switch; the knob events step a heading one degree, kept in [0, 360).
const MeaningCase meaningCases[] = {
    {AutopilotOnEvent, AutopilotStateToken, 0.0, 1.0},
    {AutopilotOffEvent, AutopilotStateToken, 1.0, 0.0},
    {AutopilotOnEvent, AutopilotStateToken, 1.0, 1.0},
    {GyroHeadingRightEvent, GyroHeadingToken, 0.0, 1.0},
    {GyroHeadingRightEvent, GyroHeadingToken, 359.0, 0.0},
    {GyroHeadingRightEvent, GyroHeadingToken, 360.0, 1.0},
    {GyroHeadingLeftEvent, GyroHeadingToken, 0.0, 359.0},
    {GyroHeadingLeftEvent, GyroHeadingToken, 90.5, 89.5},
    {HeldHeadingRightEvent, HeldHeadingToken, 359.5, 0.5},
    {HeldHeadingRightEvent, HeldHeadingToken, 180.0, 181.0},
    {HeldHeadingLeftEvent, HeldHeadingToken, 0.0, 359.0},
    {HeldHeadingLeftEvent, HeldHeadingToken, 1.0, 0.0},
};

TEST_F(KeyEvents, TheHostGivesEventsItsOwnMeaning) {
    for (const MeaningCase& meaning : meaningCases) {
        SCOPED_TRACE("event 0x" + std::to_string(meaning.event) + " from " + std::to_string(meaning.before));
        host.SetVariable(meaning.token, meaning.before);
        host.Services().sendKeyEvent(meaning.event, 1);
        EXPECT_EQ(host.Variable(meaning.token), meaning.after);
    }
}

TEST_F(KeyEvents, EventsAreLoggedInOrderAndOnlyTheirOwnVariableMoves) {
    host.SetVariable(GyroHeadingToken, 10.0);
    host.SetVariable(HeldHeadingToken, 20.0);
    host.Services().sendKeyEvent(HeadingChannelEvent, -500);
    host.Services().sendKeyEvent(GyroHeadingRightEvent, 0);
    host.Services().sendKeyEvent(StationStepEvent, 0);
    EXPECT_EQ(host.KeyEvents(), (std::vector<KeyEventRecord>{
                                    {HeadingChannelEvent, -500}, {GyroHeadingRightEvent, 0}, {StationStepEvent, 0}}));
    EXPECT_EQ(host.Variable(GyroHeadingToken), 11.0);
    EXPECT_EQ(host.Variable(HeldHeadingToken), 20.0);
    int variables = 0;
    host.VisitVariables([&](int32_t, double) { ++variables; });
    EXPECT_EQ(variables, 2);
    EXPECT_EQ(host.TakeKeyEvents().size(), 3u);
    EXPECT_TRUE(host.KeyEvents().empty());
}

TEST_F(KeyEvents, ANonFiniteHeadingStaysNonFinite) {
    host.SetVariable(GyroHeadingToken, NAN);
    host.Services().sendKeyEvent(GyroHeadingRightEvent, 0);
    EXPECT_TRUE(std::isnan(host.Variable(GyroHeadingToken)));
}

}  // namespace

namespace {

// The one heading wrap, which the knobs above and the closed loop share.
TEST(CompassHeadings, LieFrom0To360AndTurnTheShortWay) {
    EXPECT_EQ(CompassHeading(360.0), 0.0);
    EXPECT_EQ(CompassHeading(-1.0), 359.0);
    EXPECT_EQ(CompassHeading(725.0), 5.0);
    EXPECT_LT(CompassHeading(-1e-17), 360.0);
    EXPECT_EQ(HeadingTurn(359.5, 0.5), 1.0);
    EXPECT_EQ(HeadingTurn(0.5, 359.5), -1.0);
    EXPECT_EQ(HeadingTurn(10.0, 190.0), -180.0);
}

}  // namespace
