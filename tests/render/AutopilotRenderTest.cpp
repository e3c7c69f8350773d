#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "frame/ElementRecords.h"
#include "tests/render/RenderTestSupport.h"

// What the autopilot's face shows: drums through their slots, the sensitivity
// marks where their clicks land, card strips through their windows, the
// horizon turning and moving inside its window, the needle, the sliders and
// the switch.

namespace {

constexpr double K = 0.01745329251994;

double HorizonBarOffset(double degrees) {
    return 3.5 * std::sin(degrees * K) / (3.5 - std::cos(degrees * K));
}

std::vector<PixelPoint> Outside(const std::vector<PixelPoint>& pixels, const std::function<bool(PixelPoint)>& inside) {
    std::vector<PixelPoint> outside;
    std::copy_if(pixels.begin(), pixels.end(), std::back_inserter(outside), [&](PixelPoint p) { return !inside(p); });
    return outside;
}

std::vector<PixelPoint> Painted(const Canvas& canvas) {
    return PixelsWhere(canvas, [&](int x, int y) { return AlphaOf(canvas.Pixel(x, y)) != 0; });
}

// Rows 423 to 428 of the face are pure black under each sensitivity label.
struct DrumCase {
    const char* name;
    autopilot::Settings settings;
    int slotLeft;
    int slotRight;
};

void PrintTo(const DrumCase& c, std::ostream* out) {
    *out << c.name;
}

class SensitivityDrum : public AutopilotRender, public testing::WithParamInterface<DrumCase> {};

TEST_P(SensitivityDrum, ShowsOnlyThroughItsSlot) {
    const DrumCase c = GetParam();
    const Canvas neutral = RenderWith({}, {});
    const auto changed = ChangedPixels(neutral, RenderWith(c.settings, {}));
    EXPECT_GE(changed.size(), 20u) << "the drum did not turn";
    const auto outside = Outside(changed, [&](PixelPoint p) {
        return p.y >= 423 && p.y <= 428 && p.x >= c.slotLeft && p.x <= c.slotRight;
    });
    EXPECT_TRUE(outside.empty()) << "changed outside the slot: " << Describe(outside);
}

INSTANTIATE_TEST_SUITE_P(Drums, SensitivityDrum,
                         testing::Values(DrumCase{"rudder", {.rudderSensitivity = 10}, 129, 272},
                                         DrumCase{"aileron", {.aileronSensitivity = -12}, 366, 509},
                                         DrumCase{"elevator", {.elevatorSensitivity = 24}, 592, 734}));

// The drum windows: the face's pure black (unpainted) pixels of the bottom
// rail, where the drums show through the cover. At every setting each of them
// shows the drum, opaque: never the panel behind the face.
constexpr int RailTop = 400;

TEST_F(AutopilotRender, EveryDrumWindowIsCoveredAtEverySetting) {
    host.Install();
    const LoadedBitmap* face = host.Bitmap(0x1000);
    ASSERT_NE(face, nullptr);
    std::vector<PixelPoint> window;
    for (int y = RailTop; y < face->height; ++y) {
        for (int x = 0; x < face->width; ++x) {
            if ((face->pixels[y * face->width + x] & 0xFFFFFF) == 0) {
                window.push_back({x, y});
            }
        }
    }
    ASSERT_GE(window.size(), 3u * 6 * 140) << "the three slots, 6 rows of some 140 pixels each";
    for (int32_t setting = -24; setting <= 24; ++setting) {
        const Canvas canvas = RenderWith({setting, setting, setting, 0, 0}, {});
        std::vector<PixelPoint> holes;
        std::copy_if(window.begin(), window.end(), std::back_inserter(holes),
                     [&](PixelPoint p) { return AlphaOf(canvas.Pixel(p.x, p.y)) != 0xFF; });
        EXPECT_TRUE(holes.empty()) << "at setting " << setting << ", not opaque: " << Describe(holes);
    }
}

// Each sensitivity action area as the mouse list lays it out: its entry
// (numbered from 1), its box on the face, and the setting a click there
// leaves from Preset. The areas reach below the face, and the slot rows
// under them show the drum, so a mark can only sit in rows 416 to 422.
constexpr int SlotTop = 423;
constexpr autopilot::Settings Preset = {5, -5, 7, 3, -3};

enum class MarkShape { Minus, Word, Plus };

struct SensitivityActionCase {
    const char* name;
    int entry;
    PixelBox box;
    MarkShape shape;
    int32_t autopilot::Settings::*setting;
    int32_t after;
};

void PrintTo(const SensitivityActionCase& c, std::ostream* out) {
    *out << c.name;
}

bool InVisiblePart(const PixelBox& box, PixelPoint p) {
    return p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < std::min(box.y + box.height, SlotTop);
}

// The light pixels joined, side or corner, to a light pixel in the box's
// visible part: whole marks, with any part that strays out of the box.
std::vector<PixelPoint> MarksTouching(const Canvas& face, const PixelBox& box) {
    const int width = face.Width();
    std::vector<bool> seen(static_cast<size_t>(width * face.Height()), false);
    std::vector<PixelPoint> marks;
    std::vector<PixelPoint> pending = PixelsWhere(face, [&](int x, int y) {
        return InVisiblePart(box, {x, y}) && IsLight(face.Pixel(x, y));
    });
    while (!pending.empty()) {
        const PixelPoint p = pending.back();
        pending.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= face.Height() || seen[p.y * width + p.x] ||
            !IsLight(face.Pixel(p.x, p.y))) {
            continue;
        }
        seen[p.y * width + p.x] = true;
        marks.push_back(p);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                pending.push_back({p.x + dx, p.y + dy});
            }
        }
    }
    return marks;
}

class SensitivityMark : public AutopilotRender, public testing::WithParamInterface<SensitivityActionCase> {};

// What the readout shows over an area is where a click does what it shows:
// a mark lies wholly inside the visible part of its own area, has the shape
// of its action, and a click on any of its pixels reaches that area's
// routine, which moves its own setting.
TEST_P(SensitivityMark, LiesInsideItsAreaWhereAClickReachesItsRoutine) {
    const SensitivityActionCase c = GetParam();
    const Canvas face = RenderWith({}, {});
    const auto mark = MarksTouching(face, c.box);
    ASSERT_FALSE(mark.empty()) << "nothing drawn over the area";
    const auto outside = Outside(mark, [&](PixelPoint p) { return InVisiblePart(c.box, p); });
    EXPECT_TRUE(outside.empty()) << "the mark reaches out of its area: " << Describe(outside);

    const auto [left, right] =
        std::minmax_element(mark.begin(), mark.end(), [](PixelPoint a, PixelPoint b) { return a.x < b.x; });
    const auto [top, bottom] =
        std::minmax_element(mark.begin(), mark.end(), [](PixelPoint a, PixelPoint b) { return a.y < b.y; });
    const int width = right->x - left->x + 1;
    const int height = bottom->y - top->y + 1;
    switch (c.shape) {
    case MarkShape::Minus:
        EXPECT_TRUE(width >= 5 && 2 * height <= width) << "not a minus: " << width << " x " << height;
        break;
    case MarkShape::Plus:
        EXPECT_TRUE(width >= 5 && std::abs(width - height) <= 1) << "not a plus: " << width << " x " << height;
        break;
    case MarkShape::Word:
        EXPECT_TRUE(height >= 4 && width >= 3 * height) << "not a word: " << width << " x " << height;
        break;
    }

    autopilot::Settings expected = Preset;
    expected.*c.setting = c.after;
    std::vector<PixelPoint> missed;
    std::string firstMiss;
    for (const PixelPoint p : mark) {
        Block() = Preset;
        const ClickResult click = host.Click(p.x, p.y);
        if (click.entryIndex != c.entry - 1 || !click.routineCalled || Block() != expected) {
            if (missed.empty()) {
                firstMiss = "entry " + std::to_string(click.entryIndex + 1) +
                            (click.routineCalled ? ", a routine" : ", no routine");
            }
            missed.push_back(p);
        }
    }
    EXPECT_TRUE(missed.empty()) << "clicks on the mark that miss its routine: " << Describe(missed)
                                << "; the first reached " << firstMiss;
}

constexpr auto Rudder = &autopilot::Settings::rudderSensitivity;
constexpr auto Aileron = &autopilot::Settings::aileronSensitivity;
constexpr auto Elevator = &autopilot::Settings::elevatorSensitivity;

INSTANTIATE_TEST_SUITE_P(
    Readouts, SensitivityMark,
    testing::Values(SensitivityActionCase{"rudderDown", 32, {129, 416, 44, 28}, MarkShape::Minus, Rudder, 4},
                    SensitivityActionCase{"rudderReset", 33, {182, 416, 40, 28}, MarkShape::Word, Rudder, 0},
                    SensitivityActionCase{"rudderUp", 34, {230, 416, 44, 28}, MarkShape::Plus, Rudder, 6},
                    SensitivityActionCase{"aileronDown", 37, {365, 416, 44, 28}, MarkShape::Minus, Aileron, -6},
                    SensitivityActionCase{"aileronReset", 38, {418, 416, 40, 28}, MarkShape::Word, Aileron, 0},
                    SensitivityActionCase{"aileronUp", 39, {466, 416, 44, 28}, MarkShape::Plus, Aileron, -4},
                    SensitivityActionCase{"elevatorDown", 42, {591, 416, 44, 28}, MarkShape::Minus, Elevator, 6},
                    SensitivityActionCase{"elevatorReset", 43, {644, 416, 40, 28}, MarkShape::Word, Elevator, 0},
                    SensitivityActionCase{"elevatorUp", 44, {692, 416, 44, 28}, MarkShape::Plus, Elevator, 8}));

struct CardCase {
    const char* name;
    int32_t token;
    int element;
    int32_t strip;
    PixelPoint window;
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class CardStrip : public AutopilotRender, public testing::WithParamInterface<CardCase> {};

// Heading 0 and 360 both show north: the strip's two ends carry the same
// picture, and only the window changes with the heading, under the lubber line.
TEST_P(CardStrip, ShowsNorthAtBoth0And360) {
    const CardCase c = GetParam();
    const Canvas at0 = RenderWith({}, {{c.token, 0}});
    const Canvas at360 = RenderWith({}, {{c.token, 360}});
    EXPECT_EQ(Describe(ChangedPixels(at0, at360)), "none");

    const Canvas at100 = RenderWith({}, {{c.token, 100}});
    const LoadedBitmap* window = host.Bitmap(CompanionBitmap(c.strip));
    const LoadedBitmap* lubber = host.Bitmap(0x3100);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(lubber, nullptr);
    const auto changed = ChangedPixels(at0, at100);
    EXPECT_GE(changed.size(), 100u);
    const auto outside = Outside(changed, [&](PixelPoint p) { return BitmapShows(*window, c.window, p.x, p.y, WindowMarker); });
    EXPECT_TRUE(outside.empty()) << "changed outside the card's window: " << Describe(outside);
    const auto lubberHidden = PixelsWhere(at100, [&](int x, int y) {
        return BitmapShows(*lubber, {158, 141}, x, y) && !IsLight(at100.Pixel(x, y));
    });
    EXPECT_TRUE(lubberHidden.empty()) << "the lubber line is drawn over the cards: " << Describe(lubberHidden);
}

// The card value is 360 - heading: heading 360 shows the strip's left end in
// the window, heading 0 its right end, values between in proportion (to the
// nearest whole pixel).
TEST_P(CardStrip, SlidesFromItsLeftEndToItsRightEnd) {
    const CardCase c = GetParam();
    host.Install();
    const LoadedBitmap* strip = host.Bitmap(c.strip);
    const LoadedBitmap* window = host.Bitmap(CompanionBitmap(c.strip));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(window, nullptr);
    const int overhang = strip->width - window->width;
    for (double heading : {360.0, 0.0, 270.0, 90.0, 180.0}) {
        const int shift = static_cast<int>(std::lround(overhang * (360 - heading) / 360));
        const Canvas card = RenderWith({}, {{c.token, heading}}, OnlyElement(c.element));
        const auto wrong = PixelsWhere(card, [&](int x, int y) {
            const bool inWindow = BitmapShows(*window, c.window, x, y, WindowMarker);
            const int sx = x - c.window.x + shift;
            const int sy = y - c.window.y;
            const uint32_t stripPixel = inWindow ? strip->pixels[sy * strip->width + sx] & 0xFFFFFF : 0;
            const uint32_t expected = stripPixel != 0 ? 0xFF000000 | stripPixel : 0;
            return card.Pixel(x, y) != expected;
        });
        EXPECT_TRUE(wrong.empty()) << "heading " << heading << ": not the strip from column " << shift << ": "
                                   << Describe(wrong);
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardStrip,
                         testing::Values(CardCase{"upper", HeldHeadingToken, UpperCard, 0x1200, {80, 137}},
                                         CardCase{"lower", GyroHeadingToken, LowerCard, 0x1100, {80, 177}}));

// State 0 shows 0x1300, state 1 its companion 0x1303; nothing else changes.
TEST_F(AutopilotRender, SwitchFollowsTheAutopilotState) {
    const Canvas off = RenderWith({}, {{AutopilotStateToken, 0}});
    const Canvas on = RenderWith({}, {{AutopilotStateToken, 1}});
    const PixelPoint at{594, 343};
    const auto changed = ChangedPixels(off, on);
    EXPECT_GE(changed.size(), 50u);
    const auto outside = Outside(changed, [&](PixelPoint p) {
        return p.x >= at.x && p.x < at.x + 50 && p.y >= at.y && p.y < at.y + 49;
    });
    EXPECT_TRUE(outside.empty()) << Describe(outside);
    for (const auto& [resource, face] : {std::pair{0x1300, &off}, {0x1303, &on}}) {
        const LoadedBitmap* knob = host.Bitmap(resource);
        ASSERT_NE(knob, nullptr);
        const auto wrong = PixelsWhere(*face, [&](int x, int y) {
            return BitmapShows(*knob, at, x, y) &&
                   face->Pixel(x, y) != (0xFF000000 | knob->pixels[(y - at.y) * knob->width + x - at.x]);
        });
        EXPECT_TRUE(wrong.empty()) << "state bitmap " << resource << ": " << Describe(wrong);
    }
    EXPECT_EQ(Describe(ChangedPixels(off, RenderWith({}, {{AutopilotStateToken, 0}}))), "none");
}

struct Attitude {
    double pitch;
    double bank;
};

void PrintTo(const Attitude& a, std::ostream* out) {
    *out << "pitch " << a.pitch << " bank " << a.bank;
}

class HorizonBarSprite : public AutopilotRender, public testing::WithParamInterface<Attitude> {
protected:
    static constexpr PixelPoint WindowAt{387, 106};
    static constexpr double PivotX = 492;
    static constexpr double PivotY = 211;
};

TEST_P(HorizonBarSprite, StaysInsideItsWindow) {
    const Attitude a = GetParam();
    const Canvas bar = RenderWith({}, {{PitchAttitudeToken, a.pitch}, {BankAngleToken, a.bank}}, OnlyElement(HorizonBar));
    const LoadedBitmap* window = host.Bitmap(0x3003);
    ASSERT_NE(window, nullptr);
    const auto outside = Outside(Painted(bar), [&](PixelPoint p) { return BitmapShows(*window, WindowAt, p.x, p.y); });
    EXPECT_TRUE(outside.empty()) << Describe(outside);
}

// The bar turns clockwise by the bank (angle scale -1.0, positive turns
// counter-clockwise) and moves along its own downward normal by 65 times the
// pitch offset, so its pixels lie along the turned, moved line.
TEST_P(HorizonBarSprite, TurnsWithTheBankAndMovesAcrossItselfWithPitch) {
    const Attitude a = GetParam();
    const Canvas bar = RenderWith({}, {{PitchAttitudeToken, a.pitch}, {BankAngleToken, a.bank}}, OnlyElement(HorizonBar));
    const LoadedBitmap* window = host.Bitmap(0x3003);
    ASSERT_NE(window, nullptr);
    const auto pixels = PixelsWhere(bar, [&](int x, int y) {
        return BitmapShows(*window, WindowAt, x, y, WindowMarker) && IsLight(bar.Pixel(x, y));
    });
    if (std::abs(65 * HorizonBarOffset(a.pitch)) > 90) {
        EXPECT_TRUE(pixels.empty()) << "the bar has left the window: " << Describe(pixels);
        return;
    }
    ASSERT_GE(pixels.size(), 150u);
    const double radians = a.bank * std::numbers::pi / 180;
    const double normal[2] = {-std::sin(radians), std::cos(radians)};
    double sum = 0;
    std::vector<double> offsets;
    for (const PixelPoint& p : pixels) {
        offsets.push_back((p.x + 0.5 - PivotX) * normal[0] + (p.y + 0.5 - PivotY) * normal[1]);
        sum += offsets.back();
    }
    const double mean = sum / static_cast<double>(offsets.size());
    EXPECT_NEAR(mean, 65 * HorizonBarOffset(a.pitch), 1.0);
    const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LE(*highest - *lowest, 6.0) << "the bar is not along the turned line";
}

INSTANTIATE_TEST_SUITE_P(Attitudes, HorizonBarSprite,
                         testing::Values(Attitude{0, 0}, Attitude{0, 30}, Attitude{0, -30}, Attitude{10, 0},
                                         Attitude{10, 30}, Attitude{-15, -20}, Attitude{-20, -45}, Attitude{45, 135},
                                         Attitude{90, 0}, Attitude{-90, 180}, Attitude{30, -100}));

// The needle is upright at 4 and turns clockwise for positive angles, so 0
// reads on the left (-55) and 8 on the right (+55).
TEST_F(AutopilotRender, VacuumNeedleReadsZeroOnTheLeftAndEightOnTheRight) {
    constexpr double PivotX = 705;
    constexpr double PivotY = 155;
    for (const auto& [vacuum, angle] : {std::pair{0.0, -55.0}, {4.0, 0.0}, {8.0, 55.0}, {6.0, 27.5}}) {
        const Canvas needle = RenderWith({}, {{VacuumToken, vacuum}}, OnlyElement(VacuumNeedle));
        const auto light = PixelsWhere(needle, [&](int x, int y) { return IsLight(needle.Pixel(x, y)); });
        ASSERT_GE(light.size(), 20u);
        double dx = 0;
        double dy = 0;
        for (const PixelPoint& p : light) {
            dx += p.x + 0.5 - PivotX;
            dy += p.y + 0.5 - PivotY;
        }
        EXPECT_NEAR(std::atan2(dx, -dy) * 180 / std::numbers::pi, angle, 1.5) << "vacuum " << vacuum;
    }
}

struct SliderCase {
    const char* name;
    int element;
    int32_t resource;
    autopilot::Settings settings;
    double pitch;
    PixelPoint expected;  // the bitmap's top-left corner on the face
};

void PrintTo(const SliderCase& c, std::ostream* out) {
    *out << c.name;
}

class Slider : public AutopilotRender, public testing::WithParamInterface<SliderCase> {};

// Moved by value times scale, placed on whole pixels.
TEST_P(Slider, MovesByItsScaledValue) {
    const SliderCase c = GetParam();
    const Canvas slider = RenderWith(c.settings, {{PitchAttitudeToken, c.pitch}}, OnlyElement(c.element));
    const LoadedBitmap* bitmap = host.Bitmap(c.resource);
    ASSERT_NE(bitmap, nullptr);
    const auto wrong = PixelsWhere(slider, [&](int x, int y) {
        const bool shows = BitmapShows(*bitmap, c.expected, x, y);
        return shows != (AlphaOf(slider.Pixel(x, y)) != 0);
    });
    EXPECT_TRUE(wrong.empty()) << "not the bitmap at (" << c.expected.x << "," << c.expected.y << "): " << Describe(wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, Slider,
    testing::Values(
        SliderCase{"pitchIndexLevel", PitchIndexBar, 0x1500, {}, 0, {588, 204}},
        // To the nearest pixel: 180 x PitchProjection(10) is 24.39, of 20 48.53;
        // -180 x PitchProjection(5) is -12.21.
        SliderCase{"pitchIndexDown", PitchIndexBar, 0x1500, {}, 10, {588, 204 + 24}},
        SliderCase{"pitchIndexClamped", PitchIndexBar, 0x1500, {}, -30, {588, 204 - 49}},
        SliderCase{"pitchSettingUp", PitchSettingIndex, 0x1800, {.pitchSetting = 10}, 0, {607, 198 - 12}},
        SliderCase{"pitchSettingDown", PitchSettingIndex, 0x1800, {.pitchSetting = -40}, 0, {607, 198 + 49}}));

// NaN, infinities and huge values from the host or the block draw a face
// all the same: no drawing problem, and the fixed parts stay where they are.
TEST_F(AutopilotRender, WildValuesDrawHarmlessly) {
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    constexpr int32_t Least = std::numeric_limits<int32_t>::min();
    const Canvas calm = RenderWith({}, {});
    for (double wild : {Nan, Infinity, -Infinity, 1e300, -1e300, 5e-324}) {
        const Canvas face = RenderWith({Most, Least, Most, Least, Most},
                                       {{PitchAttitudeToken, wild}, {BankAngleToken, wild}, {GyroHeadingToken, wild},
                                        {HeldHeadingToken, wild}, {VacuumToken, wild}, {AutopilotStateToken, wild}});
        for (const PixelPoint p : {PixelPoint{5, 5}, {159, 150}, {700, 250}, {30, 400}}) {
            EXPECT_EQ(face.Pixel(p.x, p.y), calm.Pixel(p.x, p.y)) << "value " << wild << " at (" << p.x << "," << p.y << ")";
        }
    }
}

}  // namespace
