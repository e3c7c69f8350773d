#include <optional>
#include <string>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

using autopilot::Int32Max;
using autopilot::Int32Min;
using autopilot::ProjectionOf1;
using autopilot::ProjectionOf20;
using autopilot::ProjectionOf1073741823;
using autopilot::ProjectionOfMinus1073741824;
using autopilot::Settings;

namespace {

// What the five setting displays show, as the host got it from their
// callbacks at the last update.
struct Shown {
    double rudderDrum;
    double aileronDrum;
    double elevatorDrum;
    double bankSettingIndex;
    double pitchSettingIndex;
};

double RawOf(const PanelHost& host, int32_t resourceId, int32_t kind, int occurrence, size_t source) {
    const std::optional<ElementState> element = FindElement(host, resourceId, kind, occurrence);
    if (!element || element->sources.size() <= source) {
        ADD_FAILURE() << "no element " << resourceId << " #" << occurrence << " with source " << source;
        return -12345.0;
    }
    return element->sources[source].raw;
}

Shown ShownBy(const PanelHost& host) {
    return {
        RawOf(host, 0x4000, NeedleKind, 0, 0),
        RawOf(host, 0x4000, NeedleKind, 1, 0),
        RawOf(host, 0x4000, NeedleKind, 2, 0),
        RawOf(host, 0x1700, NeedleKind, 0, 0),
        RawOf(host, 0x1800, SliderKind, 0, 1),
    };
}

void ExpectShown(const Shown& shown, const Shown& expected) {
    EXPECT_DOUBLE_EQ(shown.rudderDrum, expected.rudderDrum);
    EXPECT_DOUBLE_EQ(shown.aileronDrum, expected.aileronDrum);
    EXPECT_DOUBLE_EQ(shown.elevatorDrum, expected.elevatorDrum);
    EXPECT_DOUBLE_EQ(shown.bankSettingIndex, expected.bankSettingIndex);
    EXPECT_DOUBLE_EQ(shown.pitchSettingIndex, expected.pitchSettingIndex);
}

TEST_F(AutopilotFixture, NewBlockShowsZerosAndTheBankIndexAtMinusOne) {
    ASSERT_EQ(ExistingBlock(), nullptr);
    InstallAndUpdate();
    ASSERT_NE(ExistingBlock(), nullptr);
    EXPECT_EQ(*ExistingBlock(), Settings{});
    ExpectShown(ShownBy(host), {0.0, 0.0, 0.0, -1.0, 0.0});
}

struct DisplayCase {
    std::string name;
    Settings settings;
    Shown expected;
};

void PrintTo(const DisplayCase& value, std::ostream* out) {
    *out << value.name;
}

std::vector<DisplayCase> DisplayCases() {
    return {
        {"PitchSetting1ShowsNoOffset", {0, 0, 0, 1, 0}, {0.0, 0.0, 0.0, -1.0, 0.0}},
        {"PitchSettingMinus1ShowsNoOffset", {0, 0, 0, -1, 0}, {0.0, 0.0, 0.0, -1.0, 0.0}},
        {"PitchSetting2ShowsOneDegree", {0, 0, 0, 2, 0}, {0.0, 0.0, 0.0, -1.0, ProjectionOf1}},
        {"PitchSetting3ShowsOneDegree", {0, 0, 0, 3, 0}, {0.0, 0.0, 0.0, -1.0, ProjectionOf1}},
        {"PitchSettingMinus3ShowsMinusOneDegree", {0, 0, 0, -3, 0}, {0.0, 0.0, 0.0, -1.0, -ProjectionOf1}},
        {"PitchSetting40ShowsTwentyDegrees", {0, 0, 0, 40, 0}, {0.0, 0.0, 0.0, -1.0, ProjectionOf20}},
        {"PitchSettingMinus40", {0, 0, 0, -40, 0}, {0.0, 0.0, 0.0, -1.0, -ProjectionOf20}},
        {"BankSetting1ShowsMinusHalf", {0, 0, 0, 0, 1}, {0.0, 0.0, 0.0, -0.5, 0.0}},
        {"BankSetting80Shows39", {0, 0, 0, 0, 80}, {0.0, 0.0, 0.0, 39.0, 0.0}},
        {"BankSettingMinus80ShowsMinus41", {0, 0, 0, 0, -80}, {0.0, 0.0, 0.0, -41.0, 0.0}},
        {"SensitivitiesAtTheirLimits", {24, -24, 1, 0, 0}, {24 * 1.4, -24 * 1.4, 1.4, -1.0, 0.0}},
        {"Int32MinInEveryField",
         {Int32Min, Int32Min, Int32Min, Int32Min, Int32Min},
         {-2147483648.0 * 1.4, -2147483648.0 * 1.4, -2147483648.0 * 1.4, -1073741825.0,
          ProjectionOfMinus1073741824}},
        {"Int32MaxInEveryField",
         {Int32Max, Int32Max, Int32Max, Int32Max, Int32Max},
         {2147483647.0 * 1.4, 2147483647.0 * 1.4, 2147483647.0 * 1.4, 1073741822.5, ProjectionOf1073741823}},
        {"Int32MinPlusOneBank", {0, 0, 0, Int32Min + 1, Int32Min + 1}, {0.0, 0.0, 0.0, -1073741824.5,
                                                                      -ProjectionOf1073741823}},
    };
}

class SettingDisplayTest : public AutopilotFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(SettingDisplayTest, ShowsTheBlock) {
    Block() = GetParam().settings;
    InstallAndUpdate();
    ExpectShown(ShownBy(host), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SettingDisplays, SettingDisplayTest, ::testing::ValuesIn(DisplayCases()),
                         [](const auto& info) { return info.param.name; });

// Block of that name present with values, but not mapped by this gauge.
TEST_F(AutopilotFixture, DisplaysShowZeroWithoutTheBlock) {
    Block() = {10, 11, 12, 13, 14};
    WinShim::FailNextMapping(5);
    InstallAndUpdate();
    ExpectShown(ShownBy(host), {0.0, 0.0, 0.0, 0.0, 0.0});
}

TEST_F(AutopilotFixture, DisplaysShowZeroAfterKill) {
    Block() = {10, 11, 12, 13, 14};
    InstallAndUpdate();
    host.Kill();
    host.Update();
    ExpectShown(ShownBy(host), {0.0, 0.0, 0.0, 0.0, 0.0});
}

}  // namespace
