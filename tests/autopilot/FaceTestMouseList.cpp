/*
 * Checks the mouse list the installed autopilot registers with the host. The fixture fetches the
 * list once after install and asserts it is non-null, so each test can index its 47 entries
 * directly. One test checks the sequence of kinds, one the fields each kind may carry, and one the
 * box and help value of every opening entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

namespace {

// The kind test checks its expected table has this length before reading that many entries from
// the list.
constexpr int FaceMouseEntries = 47;

bool BoxIsZero(const PixelBox& box) {
    return box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0;
}

class FaceMouseListTest : public InstalledAutopilotFixture {
protected:
    void SetUp() override {
        InstalledAutopilotFixture::SetUp();
        if (!HasFatalFailure()) {
            list = host.MouseList();
            ASSERT_NE(list, nullptr);
        }
    }

    const MouseRect* list = nullptr;
};

// Outer area, then the groups, each closed before the next opens, then the
// outer area's close and the end entry.
TEST_F(FaceMouseListTest, GroupsNestOneDeepAndTheListEndsWithCloseAndEnd) {
    // In list numbering the groups open at entries 2, 4, 8, 12, 14, 16, 20, 24, 28, 31, 36 and 41,
    // the entries the area test below reads, and entries 46 and 47 close the outer area and end
    // the list.
    const std::vector<int32_t> expectedKinds = {
        1,           // whole gauge
        1, 3,        // directional gyro
        1, 2, 2, 3,  // caging knob
        1, 2, 2, 3,  // RUD knob
        1, 3,        // gyro horizon
        1, 3,        // vacuum gauge
        1, 2, 2, 3,  // AIL knob
        1, 2, 2, 3,  // ELE knob
        1, 2, 2, 3,  // ON/OFF switch
        1, 2, 3,     // instruction plate
        1, 2, 2, 2, 3,  // rudder sensitivity
        1, 2, 2, 2, 3,  // aileron sensitivity
        1, 2, 2, 2, 3,  // elevator sensitivity
        3, 0,
    };
    ASSERT_EQ(expectedKinds.size(), size_t{FaceMouseEntries});
    std::vector<int32_t> kinds;
    for (int index = 0; index < FaceMouseEntries; ++index) {
        kinds.push_back(list[index].kind);
    }
    EXPECT_EQ(kinds, expectedKinds);
}

TEST_F(FaceMouseListTest, EveryEntryKeepsTheFieldsItsKindAllows) {
    for (int index = 0; index < FaceMouseEntries; ++index) {
        const MouseRect& entry = list[index];
        SCOPED_TRACE("entry " + std::to_string(index + 1));
        // Routine data is zero on every entry, whatever its kind.
        EXPECT_EQ(entry.routineData, 0u);
        switch (entry.kind) {
            case MouseAreaOpen:
                EXPECT_EQ(entry.cursor, -1);
                EXPECT_EQ(entry.mouseFlags, 0u);
                EXPECT_EQ(entry.eventId, 0);
                EXPECT_EQ(Copied(entry.routine), nullptr);
                break;
            case MouseAction:
                EXPECT_TRUE(entry.cursor == 1 || entry.cursor == 2 || entry.cursor == 5) << entry.cursor;
                EXPECT_EQ(entry.helpId, 0);
                EXPECT_TRUE(entry.mouseFlags == MouseLeftClick || entry.mouseFlags == MouseLeftClickRepeat)
                    << std::hex << entry.mouseFlags;
                // Comparing the two bools with != requires exactly one to be true: an event with
                // no routine, or a routine with no event.
                EXPECT_NE(entry.eventId != 0, entry.routine != nullptr) << "exactly one of event and routine";
                break;
            case MouseAreaClose:
            case MouseListEnd:
                EXPECT_TRUE(BoxIsZero(entry.box));
                EXPECT_EQ(entry.cursor, -1);
                EXPECT_EQ(entry.helpId, 0);
                EXPECT_EQ(entry.mouseFlags, 0u);
                EXPECT_EQ(entry.eventId, 0);
                EXPECT_EQ(Copied(entry.routine), nullptr);
                break;
            default:
                // Any kind outside the four handled ones fails that entry.
                ADD_FAILURE() << "kind " << entry.kind;
        }
    }
}

// The areas' boxes and help texts; the action areas inside them are covered
// by the clicks.
TEST_F(FaceMouseListTest, AreasCarryTheirBoxesAndHelpTexts) {
    struct Area {
        int entry;  // as numbered in the list, from 1
        PixelBox box;
        int32_t helpId;
    };
    // These corners are the ones ClickCases places its action boxes in, such as {127, 355} for the
    // caging knob at entry 4; the outer entry has an all-zero box.
    const std::vector<Area> areas = {
        {1, {0, 0, 0, 0}, 0xA70C},        {2, {39, 96, 246, 154}, 0xA005},   {4, {127, 355, 64, 60}, 0xA02D},
        {8, {241, 13, 76, 76}, 0xA037},   {12, {364, 87, 264, 234}, 0xA004}, {14, {653, 74, 107, 85}, 0xA036},
        {16, {338, 13, 76, 76}, 0},       {20, {580, 13, 76, 76}, 0},        {24, {578, 329, 81, 80}, 0xA121},
        {28, {624, 204, 122, 119}, 0},    {31, {129, 416, 144, 28}, 0},      {36, {365, 416, 144, 28}, 0},
        {41, {591, 416, 144, 28}, 0},
    };
    for (const Area& area : areas) {
        const MouseRect& entry = list[area.entry - 1];
        SCOPED_TRACE("entry " + std::to_string(area.entry));
        // ASSERT ends the test at the first listed entry that is not an opening, since its box
        // could not be an area's.
        ASSERT_EQ(entry.kind, MouseAreaOpen);
        EXPECT_EQ(entry.box.x, area.box.x);
        EXPECT_EQ(entry.box.y, area.box.y);
        EXPECT_EQ(entry.box.width, area.box.width);
        EXPECT_EQ(entry.box.height, area.box.height);
        EXPECT_EQ(entry.helpId, area.helpId);
    }
}

}  // namespace
