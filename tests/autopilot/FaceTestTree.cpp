/*
 * Checks the element tree the installed autopilot gives the host. The fixture updates the host
 * once and takes every element's state; ExpectedTree lists, in drawing order, each element's kind,
 * bitmap, position, pivot, value-source tokens, failure entries and the element whose next list
 * holds it. The tests compare the header, each record against its row, the next lists rebuilt from
 * the parent column, the per-kind parameters read through As, and the bitmaps the module carries.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

namespace {

// One row per element, indexed by drawing order; failures are (system, action) pairs in list
// order, without the all-zero end entry.
struct ExpectedElement {
    const char* name;
    int32_t kind;
    int32_t resourceId;
    PixelPoint position;
    PixelPoint pivot;
    int parent;  // drawing index of the element whose next list holds it; -1 for the root
    std::vector<int32_t> tokens;  // of the value sources, in record order
    std::vector<std::pair<int32_t, int32_t>> failures;
    uint32_t auxFlags = 0;
};

// Built once on first use and shared by every test. Most elements hang off the one drawn before
// them; vacuumNeedle, engageSwitch and upperCard hang off faceCover beside pitchIndexBar, and
// lowerCard off upperCard, so faceCover's next list holds drawing indexes 5, 10, 11 and 12.
const std::vector<ExpectedElement>& ExpectedTree() {
    static const std::vector<ExpectedElement> tree = {
        {"faceBackground", 0, 0x1000, {0, 0}, {0, 0}, -1, {}, {}},
        {"rudderSensitivityDrum", 1, 0x4000, {202, 321}, {119, -32}, 0, {0}, {}},
        {"aileronSensitivityDrum", 1, 0x4000, {438, 321}, {119, -32}, 1, {0}, {}},
        {"elevatorSensitivityDrum", 1, 0x4000, {667, 321}, {119, -32}, 2, {0}, {}},
        {"faceCover", 0, 0x1000, {0, 0}, {0, 0}, 3, {}, {}},
        {"pitchIndexBar", 3, 0x1500, {588, 204}, {0, 0}, 4, {0, 78}, {{8, 1}}},
        {"pitchSettingIndex", 3, 0x1800, {607, 198}, {0, 0}, 5, {0, 0}, {}},
        {"bankSettingIndex", 1, 0x1700, {491, 211}, {7, 102}, 6, {0}, {}},
        {"horizonBall", 1, 0x1600, {491, 211}, {80, 80}, 7, {80}, {{8, 1}}},
        {"horizonBar", 6, 0x3000, {387, 106}, {492, 211}, 8, {0, 78, 80}, {{8, 1}}},
        {"vacuumNeedle", 1, 0x1400, {705, 155}, {5, 57}, 4, {353}, {{4, 2}}},
        {"engageSwitch", 4, 0x1300, {594, 343}, {0, 0}, 4, {103}, {}},
        {"upperCard", 5, 0x1200, {80, 137}, {0, 0}, 4, {107}, {}, 2},
        {"lowerCard", 5, 0x1100, {80, 177}, {0, 0}, 12, {84}, {{11, 1}, {4, 1}}},
        {"lubberLine", 0, 0x3100, {158, 141}, {0, 0}, 13, {}, {}},
    };
    return tree;
}

// Walks the failure list up to 16 entries and stops at the first all-zero one, which is not
// returned. A null list gives an empty vector; an entry with a non-zero reserved field is flagged
// but still collected.
std::vector<std::pair<int32_t, int32_t>> FailuresOf(const ElementCommon* record) {
    constexpr int MaximumEntries = 16;
    std::vector<std::pair<int32_t, int32_t>> failures;
    const FailureEntry* entry = record->failureList;
    for (int count = 0; entry != nullptr && count < MaximumEntries; ++count, ++entry) {
        if (entry->system == 0 && entry->action == 0 && entry->reserved == 0) {
            return failures;
        }
        EXPECT_EQ(entry->reserved, 0);
        failures.emplace_back(entry->system, entry->action);
    }
    // entry only moves forward from a non-null start, so it is non-null here exactly when the list
    // existed and 16 entries passed without an end entry.
    if (entry != nullptr) {
        ADD_FAILURE() << "failure list without its all-zero end entry";
    }
    return failures;
}

// Collects the null-terminated next list. A null list and an empty one both give an empty vector,
// so NextListsFormTheTree checks the pointer separately.
std::vector<ElementCommon*> NextListOf(const ElementCommon* record) {
    std::vector<ElementCommon*> members;
    for (ElementList* entry = record->nextElements; entry != nullptr && *entry != nullptr; ++entry) {
        members.push_back(*entry);
    }
    return members;
}

// Reinterprets the record as one element type; the caller must pick the type matching the
// element's kind, and nothing here checks it.
template <typename Record>
const Record& As(const ElementState& element) {
    return *reinterpret_cast<const Record*>(element.record);
}

class FaceTreeTest : public InstalledAutopilotFixture {
protected:
    void SetUp() override {
        InstalledAutopilotFixture::SetUp();
        if (!HasFatalFailure()) {
            // Update comes before Elements so the states carry current values; the size check lets
            // the tests index the vector by drawing index.
            host.Update();
            elements = host.Elements();
            ASSERT_EQ(elements.size(), size_t{AutopilotElementCount});
        }
    }

    std::vector<ElementState> elements;
};

TEST_F(FaceTreeTest, HeaderNamesTheGaugeAndHoldsTheFaceAlone) {
    const GaugeHeader& header = host.Header();
    EXPECT_EQ(header.headerVersion, 610);
    EXPECT_STREQ(header.gaugeName, AutopilotFacts::ShippedName);
    EXPECT_EQ(header.sizeMm, 250);
    ASSERT_NE(Copied(header.elementList), nullptr);
    // The header lists only the background; every other element is reached through next lists, and
    // entry 1 is the list's null end.
    EXPECT_EQ(header.elementList[0], elements[FaceBackground].record);
    EXPECT_EQ(header.elementList[1], nullptr);
    EXPECT_EQ(header.reserved, 0u);
}

TEST_F(FaceTreeTest, ElementsInDrawingOrder) {
    const std::vector<ExpectedElement>& expected = ExpectedTree();
    for (size_t index = 0; index < expected.size(); ++index) {
        const ExpectedElement& want = expected[index];
        const ElementState& element = elements[index];
        const ElementCommon& record = *element.record;
        SCOPED_TRACE(want.name);
        EXPECT_EQ(element.kind, want.kind);
        EXPECT_EQ(element.resourceId, want.resourceId);
        EXPECT_EQ(element.position.x, want.position.x);
        EXPECT_EQ(element.position.y, want.position.y);
        EXPECT_EQ(record.pivot.x, want.pivot.x);
        EXPECT_EQ(record.pivot.y, want.pivot.y);
        // Each record points back to the header the host reads, and every element uses the same
        // draw flags.
        EXPECT_EQ(Copied(record.gaugeHeader), &host.Header());
        EXPECT_EQ(record.drawFlags, 0x4003u);
        EXPECT_EQ(record.auxFlags, want.auxFlags);
        EXPECT_EQ(FailuresOf(&record), want.failures);
        std::vector<int32_t> tokens;
        for (const SourceValue& source : element.sources) {
            tokens.push_back(source.token);
        }
        EXPECT_EQ(tokens, want.tokens);
    }
}

// Each next list holds exactly the elements drawn over its owner, in order;
// an element without any has a null list.
TEST_F(FaceTreeTest, NextListsFormTheTree) {
    const std::vector<ExpectedElement>& expected = ExpectedTree();
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].name);
        // Children come from the parent column in drawing order: index 12 gets only lowerCard, and
        // index 14 gets none.
        std::vector<ElementCommon*> children;
        for (size_t child = 0; child < expected.size(); ++child) {
            if (expected[child].parent == static_cast<int>(index)) {
                children.push_back(elements[child].record);
            }
        }
        EXPECT_EQ(NextListOf(elements[index].record), children);
        // An element with no children must have a null list, not a list holding only its null end.
        if (children.empty()) {
            EXPECT_EQ(elements[index].record->nextElements, nullptr);
        }
    }
}

TEST_F(FaceTreeTest, KindParametersForTheHost) {
    // Two parameters per element read as a needle, keyed by drawing index; the three drums share
    // one pair.
    const std::vector<std::pair<int, std::pair<int32_t, int32_t>>> needles = {
        {RudderDrum, {137, 100}},    {AileronDrum, {137, 100}}, {ElevatorDrum, {137, 100}},
        {BankSettingIndex, {7, 3}}, {HorizonBall, {40, 0}},    {VacuumNeedle, {0, 7}},
    };
    for (const auto& [index, params] : needles) {
        SCOPED_TRACE(ExpectedTree()[index].name);
        const NeedleElement& needle = As<NeedleElement>(elements[index]);
        EXPECT_EQ(needle.needleParams[0], params.first);
        EXPECT_EQ(needle.needleParams[1], params.second);
    }

    const SliderElement& pitchIndex = As<SliderElement>(elements[PitchIndexBar]);
    const SliderElement& pitchSetting = As<SliderElement>(elements[PitchSettingIndex]);
    EXPECT_EQ(Copied(pitchIndex.xCallback), nullptr);
    EXPECT_EQ(Copied(pitchIndex.xScale), 0.0);
    EXPECT_EQ(Copied(pitchIndex.yScale), 180.0);
    EXPECT_EQ(Copied(pitchSetting.xCallback), nullptr);
    EXPECT_EQ(Copied(pitchSetting.xScale), 0.0);
    EXPECT_EQ(Copied(pitchSetting.yScale), -180.0);

    const SpriteElement& bar = As<SpriteElement>(elements[HorizonBar]);
    EXPECT_EQ(Copied(bar.xCallback), nullptr);
    EXPECT_EQ(Copied(bar.xScale), 0.0);
    EXPECT_EQ(Copied(bar.yScale), 65.0);
    EXPECT_EQ(Copied(bar.angleCallback), nullptr);
    EXPECT_EQ(Copied(bar.angleScale), -1.0);
    EXPECT_EQ(bar.textureScaleX, 1.0f);
    EXPECT_EQ(bar.textureScaleY, 1.0f);
    EXPECT_EQ(bar.spriteParams[0], 76);
    EXPECT_EQ(bar.spriteParams[1], 76);

    for (int index : {UpperCard, LowerCard}) {
        SCOPED_TRACE(ExpectedTree()[index].name);
        const MovingImageElement& card = As<MovingImageElement>(elements[index]);
        EXPECT_EQ(Copied(card.xMinimum), 0.0);
        EXPECT_EQ(Copied(card.xMaximum), 360.0);
    }

    const IconElement& engage = As<IconElement>(elements[EngageSwitch]);
    EXPECT_EQ(Copied(engage.callback), nullptr);
    EXPECT_EQ(engage.stateCount, 2);
    EXPECT_EQ(Copied(As<NeedleElement>(elements[HorizonBall]).callback), nullptr);
}

// Every bitmap the tree names, and every companion (window or further icon
// state) at its resource number plus 3, is in the module.
TEST_F(FaceTreeTest, EveryNamedBitmapAndCompanionIsLoaded) {
    // Companions are checked for the cards, the engage switch and the horizon bar: 0x1100 and
    // 0x1103, 0x1200 and 0x1203, 0x1300 and 0x1303, 0x3000 and 0x3003.
    for (int32_t id : {0x1000, 0x1100, 0x1103, 0x1200, 0x1203, 0x1300, 0x1303, 0x1400, 0x1500, 0x1600,
                       0x1700, 0x1800, 0x3000, 0x3003, 0x3100, 0x4000}) {
        EXPECT_NE(host.Bitmap(id), nullptr) << "bitmap 0x" << std::hex << id;
    }
    // The face is 787 by 429 pixels, so the rudder areas' lowest row, y 443, lies below it.
    EXPECT_EQ(host.FaceSize().width, 787);
    EXPECT_EQ(host.FaceSize().height, 429);
}

}  // namespace
