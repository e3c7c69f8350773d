#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "autopilot/HostFacts.h"
#include "host/Panel.h"
#include "host/render/PanelWindowRenderer.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

namespace {

constexpr const char* Autopilot = "NQT-KESTOR-TRIAD-2K2-v3s";

// A panel of the real gauges, written into a folder of its own, opened with a
// fresh stand-in; any host error fails the test.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinShim::Reset(true);
        folder = std::filesystem::path(::testing::TempDir()) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        const std::vector<std::string> errors = panel.TakeErrors();
        EXPECT_TRUE(errors.empty()) << JoinLines(errors);
        panel.Close();
        WinShim::Reset(true);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void Open(const std::string& text) {
        configPath = Write("panel.cfg", text);
        panel.Open(configPath);
        panel.Update();
    }

    const PanelGauge& Gauge(size_t index) { return panel.Gauges().at(index); }

    std::filesystem::path folder;
    std::string configPath;
    Panel panel;
};

// A 24-bit bitmap file of one colour 0xRRGGBB.
std::string PlainBmp(int width, int height, uint32_t rgb) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixelBytes = static_cast<uint32_t>(stride * height);
    std::string file(54 + pixelBytes, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, 54 + pixelBytes, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            put(54 + static_cast<size_t>(y * stride + x * 3), rgb, 3);
        }
    }
    return file;
}

// The whole of a part of a window's canvas, for comparing before and after.
std::vector<uint32_t> PixelsIn(const Canvas& canvas, const PanelBox& box) {
    std::vector<uint32_t> pixels;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            pixels.push_back(canvas.Pixel(x, y));
        }
    }
    return pixels;
}

TEST_F(PanelTest, AClickAtEveryActionAreasCentreReachesThatAreaAndNoOther) {
    Open("[Window00]\n"
         "size_mm=1000,600\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s!NQT-KESTOR-TRIAD-2K2-v3s, 20.25, 30.5, 250\n"
         "gauge01=dravelo, 700.1, 40.7, 83.5\n");
    ASSERT_TRUE(panel.Warnings().empty()) << JoinLines(panel.Warnings());
    ASSERT_EQ(panel.Gauges().size(), 2u);
    for (size_t index = 0; index < panel.Gauges().size(); ++index) {
        const PanelGauge& gauge = Gauge(index);
        ASSERT_NE(gauge.host, nullptr);
        ASSERT_FALSE(gauge.host->ActionAreas().empty());
        for (const MouseActionArea& area : gauge.host->ActionAreas()) {
            SCOPED_TRACE(gauge.label + " mouse entry " + std::to_string(area.entryIndex));
            const PanelPoint point = PanelPointOf(gauge.box, gauge.face, CenterOf(area.box));
            const PanelClick click = panel.Click(0, point.x, point.y);
            ASSERT_EQ(click.gauge, index);
            EXPECT_EQ(click.face.x, CenterOf(area.box).x);
            EXPECT_EQ(click.face.y, CenterOf(area.box).y);
            EXPECT_TRUE(click.result.hit);
            EXPECT_EQ(click.result.area, area.entry);
            EXPECT_EQ(click.result.entryIndex, area.entryIndex);
            EXPECT_EQ(click.result.routineCalled, area.entry->routine != nullptr);
            EXPECT_EQ(click.result.eventSent, area.entry->eventId);
        }
    }
    // Between the gauges nothing takes the click.
    EXPECT_FALSE(panel.Click(0, 500.0, 300.0).gauge);
}

TEST_F(PanelTest, AClickOnThePopUpAutopilotShowsOnTheMainOne) {
    Open("[Window Titles]\n"
         "window00=Main\n"
         "window01=Autopilot\n"
         "[Window00]\n"
         "size_mm=600,300\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s!NQT-KESTOR-TRIAD-2K2-v3s, 10, 10, 250\n"
         "[Window01]\n"
         "size_mm=393.5,214.5\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s, 0, 0, 393.5\n");
    ASSERT_TRUE(panel.Warnings().empty()) << JoinLines(panel.Warnings());
    const PanelGauge& main = Gauge(0);
    const PanelGauge& popup = Gauge(1);
    ASSERT_NE(main.host, nullptr);
    // One file, loaded once: both gauges come from its header.
    EXPECT_EQ(main.host, popup.host);

    const auto* block = static_cast<const AutopilotFacts::SettingsBlock*>(
        WinShim::HostView(AutopilotFacts::SettingsBlockName, sizeof(AutopilotFacts::SettingsBlock), false));
    ASSERT_NE(block, nullptr);
    const int32_t before = block->rudderSensitivity;
    const Canvas mainBefore = std::move(RenderPanelWindow(panel, 0).canvas);

    const PixelPoint up = AutopilotFacts::MiddleOf(AutopilotLayout::RudderSensitivityArea,
                                                   AutopilotLayout::SensitivityUpPart);
    const PanelPoint point = PanelPointOf(popup.box, popup.face, up);
    const PanelClick click = panel.Click(*panel.WindowNumbered(1), point.x, point.y);
    ASSERT_EQ(click.gauge, 1u);
    ASSERT_TRUE(click.result.routineCalled);
    panel.Update();

    EXPECT_NE(block->rudderSensitivity, before);
    const RenderResult mainAfter = RenderPanelWindow(panel, 0);
    ASSERT_TRUE(mainAfter.problems.empty()) << JoinLines(mainAfter.problems);
    const PanelBox mainPixels = InPixels(main.box, panel.Windows()[0].scale);
    EXPECT_NE(PixelsIn(mainBefore, mainPixels), PixelsIn(mainAfter.canvas, mainPixels));
}

// Each install starts the servo timer on the main window with id 100, and a
// second one with the same window and id replaces the first.
TEST_F(PanelTest, TwoAutopilotsKeepOneServoTimer) {
    Open("[Window00]\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s, 0, 0, 250\n"
         "[Window01]\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s, 0, 0\n");
    ASSERT_EQ(panel.Gauges().size(), 2u);
    const std::vector<WinShim::TimerInfo> timers = WinShim::LiveTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].window, WinShim::MainWindow());
    EXPECT_EQ(timers[0].id, 100u);
    // It fires into the autopilot's host, which serves the servo loop.
    panel.Simulator().SetVariable(AutopilotStateToken, 1.0);
    panel.Simulator().SetVariable(VacuumToken, 5.0);
    panel.Simulator().SetVariable(Engine1Token, 1.0);
    panel.Simulator().SetVariable(BankAngleToken, 10.0);
    Gauge(0).host->ClearKeyEvents();
    panel.AdvanceTime(56);
    EXPECT_FALSE(Gauge(0).host->KeyEvents().empty());
}

// A pop-up's autopilot is found but left alone until the pop-up is first
// shown: no servo timer, no face, its box from its line; then it runs once.
TEST_F(PanelTest, AHiddenWindowsGaugeRunsOnlyOnceShown) {
    Open("[Window00]\n"
         "size_mm=100,100\n"
         "[Window01]\n"
         "visible=0\n"
         "size_mm=400,300\n"
         "gauge00=NQT-KESTOR-TRIAD-2K2-v3s, 10, 20, 393.5\n");
    ASSERT_TRUE(panel.Faults().empty()) << JoinLines(panel.Faults());
    ASSERT_EQ(panel.Gauges().size(), 1u);
    EXPECT_TRUE(Gauge(0).pending);
    EXPECT_EQ(Gauge(0).host, nullptr);
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    EXPECT_DOUBLE_EQ(Gauge(0).box.width, 393.5);

    const size_t popup = *panel.WindowNumbered(1);
    EXPECT_TRUE(panel.ShowWindow(popup).empty());
    ASSERT_NE(Gauge(0).host, nullptr);
    EXPECT_FALSE(Gauge(0).pending);
    EXPECT_EQ(WinShim::LiveTimers().size(), 1u);
    EXPECT_EQ(Gauge(0).face.width, AutopilotLayout::MainFaceBitmap.size.width);
    EXPECT_DOUBLE_EQ(Gauge(0).box.height, 393.5 * Gauge(0).face.height / Gauge(0).face.width);
    const RenderResult drawn = RenderPanelWindow(panel, popup);
    EXPECT_TRUE(drawn.problems.empty()) << JoinLines(drawn.problems);
}

// A timer whose routine is none of its gauge's code is blamed on the gauge
// that set it, once, and killed; the rest of the panel goes on.
TEST_F(PanelTest, AGaugesTimerAtNoCodeIsBlamedOnItOnceAndKilled) {
    Open("[Window00]\n"
         "gauge00=hostile-garbage-timer, 0, 0, 100\n"
         "gauge01=dravelo, 200, 0, 200\n");
    // That test gauge has no initialize routine, which the opening says.
    panel.TakeErrors();
    ASSERT_EQ(WinShim::LiveTimerCount(), 1u);
    panel.AdvanceTime(200);
    panel.AdvanceTime(200);
    const std::vector<std::string> errors = panel.TakeErrors();
    ASSERT_EQ(errors.size(), 1u) << JoinLines(errors);
    EXPECT_TRUE(errors[0].starts_with("hostile-garbage-timer.so: the routine of timer 100, 0x")) << errors[0];
    EXPECT_EQ(WinShim::LiveTimerCount(), 0u);
    panel.Update();
}

TEST_F(PanelTest, AMissingGaugeIsAPlaceholderWithOneWarning) {
    Open("[Window00]\n"
         "size_mm=600,300\n"
         "gauge00=dravelo!dravelo, 10, 10, 100\n"
         "gauge01=no-such-gauge!needle, 300, 50, 120, 80\n");
    ASSERT_EQ(panel.Warnings().size(), 1u) << JoinLines(panel.Warnings());
    EXPECT_TRUE(panel.Warnings()[0].starts_with(configPath + ":4: gauge01: ")) << panel.Warnings()[0];
    EXPECT_NE(panel.Warnings()[0].find("placeholder"), std::string::npos);
    const PanelGauge& missing = Gauge(1);
    EXPECT_EQ(missing.host, nullptr);
    EXPECT_EQ(missing.label, "no-such-gauge!needle");
    EXPECT_EQ(missing.box, (PanelBox{300.0, 50.0, 120.0, 80.0}));

    // Drawn: its box is covered, the window beside it is not.
    const RenderResult window = RenderPanelWindow(panel, 0);
    ASSERT_TRUE(window.problems.empty()) << JoinLines(window.problems);
    EXPECT_NE(window.canvas.Pixel(360, 90) >> 24, 0u);
    EXPECT_NE(window.canvas.Pixel(301, 51) >> 24, 0u);
    EXPECT_EQ(window.canvas.Pixel(450, 200), 0u);

    // Clicks find it, and reach nothing; the rest of the panel still works.
    const PanelClick onMissing = panel.Click(0, 360.0, 90.0);
    EXPECT_EQ(onMissing.gauge, 1u);
    EXPECT_FALSE(onMissing.result.hit);
    const MouseActionArea& area = Gauge(0).host->ActionAreas().front();
    const PanelPoint point = PanelPointOf(Gauge(0).box, Gauge(0).face, CenterOf(area.box));
    EXPECT_EQ(panel.Click(0, point.x, point.y).result.area, area.entry);
}

// A placeholder's label stays inside its box whatever the box's size: the
// words shrink, the name goes alone, or shortened, never cut by the edges.
// Its white letters are the only white the window holds.
TEST_F(PanelTest, APlaceholderKeepsItsLabelInsideItsBox) {
    const struct {
        int width, height;
        bool lettered;
    } boxes[] = {{160, 80, true}, {60, 40, true}, {36, 14, true}, {20, 30, true}, {8, 8, false}};
    std::string config = "[Window00]\nsize_mm=400,200\n";
    int x = 4;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        config += "gauge0" + std::to_string(i) + "=a-rather-long-gauge-name!needle, " + std::to_string(x) + ", 10, " +
                  std::to_string(boxes[i].width) + ", " + std::to_string(boxes[i].height) + "\n";
        x += boxes[i].width + 10;
    }
    Open(config);
    const RenderResult window = RenderPanelWindow(panel, 0);
    ASSERT_TRUE(window.problems.empty()) << JoinLines(window.problems);
    ASSERT_EQ(window.canvas.Width(), 400);
    const auto white = [&](int px, int py) {
        const uint32_t pixel = window.canvas.Pixel(px, py);
        return (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) > 0xC0;
    };
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const PanelBox& box = Gauge(i).box;
        int letters = 0;
        int onEdge = 0;
        for (int py = static_cast<int>(box.y); py < static_cast<int>(box.y + box.height); ++py) {
            for (int px = static_cast<int>(box.x); px < static_cast<int>(box.x + box.width); ++px) {
                const bool edge = px < box.x + 2 || px >= box.x + box.width - 2;
                letters += white(px, py) ? 1 : 0;
                onEdge += white(px, py) && edge ? 1 : 0;
            }
        }
        EXPECT_EQ(letters > 0, boxes[i].lettered) << boxes[i].width << " x " << boxes[i].height;
        EXPECT_EQ(onEdge, 0) << boxes[i].width << " x " << boxes[i].height << ": the label is cut by the box";
    }
}

struct ScaleCase {
    const char* what;
    double width;  // of the dravelo, in units of a 523 x 391 unit window over 400 x 300 pixels
};

class PanelBlack : public PanelTest, public ::testing::WithParamInterface<ScaleCase> {};

// Where the face is pure black all around a window pixel's share of it, the
// window shows its background there unchanged, at any scale.
TEST_P(PanelBlack, StaysTransparentAfterScaling) {
    constexpr uint32_t Background = 0x2060A0;
    Write("back.bmp", PlainBmp(400, 300, Background));
    Open("[Window00]\n"
         "file=back.bmp\n"
         "size_mm=523,391\n"
         "gauge00=dravelo, 11.1, 13.7, " + std::to_string(GetParam().width) + "\n");
    ASSERT_TRUE(panel.Warnings().empty()) << JoinLines(panel.Warnings());
    const PanelGauge& gauge = Gauge(0);
    const RenderResult face = RenderPanel(*gauge.host);
    const RenderResult window = RenderPanelWindow(panel, 0);
    ASSERT_TRUE(window.problems.empty()) << JoinLines(window.problems);
    const PanelBox box = InPixels(gauge.box, panel.Windows()[0].scale);
    const double across = gauge.face.width / box.width;   // face pixels a window pixel
    const double down = gauge.face.height / box.height;
    const auto blackAround = [&](int x, int y) {
        const int left = static_cast<int>(std::floor((x - box.x) * across)) - 2;
        const int right = static_cast<int>(std::ceil((x + 1 - box.x) * across)) + 2;
        const int top = static_cast<int>(std::floor((y - box.y) * down)) - 2;
        const int bottom = static_cast<int>(std::ceil((y + 1 - box.y) * down)) + 2;
        for (int v = top; v <= bottom; ++v) {
            for (int u = left; u <= right; ++u) {
                if (face.canvas.Pixel(u, v) >> 24 != 0) {
                    return false;
                }
            }
        }
        return true;
    };
    int transparent = 0;
    int painted = 0;
    const int right = std::min(static_cast<int>(box.x + box.width), window.canvas.Width());
    const int bottom = std::min(static_cast<int>(box.y + box.height), window.canvas.Height());
    for (int y = static_cast<int>(box.y); y < bottom; ++y) {
        for (int x = static_cast<int>(box.x); x < right; ++x) {
            const uint32_t shown = window.canvas.Pixel(x, y);
            if (blackAround(x, y)) {
                ++transparent;
                ASSERT_EQ(shown, 0xFF000000 | Background) << "at " << x << ", " << y;
            } else if (shown != (0xFF000000 | Background)) {
                ++painted;
            }
        }
    }
    EXPECT_GT(transparent, 50);
    EXPECT_GT(painted, 50);
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelBlack,
                         ::testing::Values(ScaleCase{"down", 137.3}, ScaleCase{"up", 611.7}),
                         [](const auto& info) { return std::string(info.param.what); });

// What happens to the panel between two frames of a live view.
struct FrameChange {
    const char* what;
    void (*apply)(Panel& panel);
    bool changes;  // whether any face changes
};

void Nothing(Panel&) {}
void TurnTheAircraft(Panel& panel) {
    panel.Simulator().SetVariable(AircraftHeadingToken, 137.5);
}
void BankAndPitch(Panel& panel) {
    panel.Simulator().SetVariable(BankAngleToken, -17.0);
    panel.Simulator().SetVariable(PitchAttitudeToken, 6.5);
}
// The heading cards on the left of the autopilot and its horizon in the
// middle: two parts of the face apart.
void CardsAndHorizon(Panel& panel) {
    panel.Simulator().SetVariable(GyroHeadingToken, 211.0);
    panel.Simulator().SetVariable(BankAngleToken, 12.0);
}
void NextStation(Panel& panel) {
    const PanelGauge& bearing = panel.Gauges().at(0);
    const MouseActionArea& area = bearing.host->ActionAreas().front();
    const PixelPoint right{area.box.x + area.box.width - 2, area.box.y + area.box.height / 2};
    const PanelPoint point = PanelPointOf(bearing.box, bearing.face, right);
    panel.Click(0, point.x, point.y);
}

class KeptWindowRenderer : public PanelTest, public ::testing::WithParamInterface<FrameChange> {};

// A renderer kept from frame to frame composes the window again only when a
// face changed; the window must still equal, pixel for pixel, a fresh
// renderer's picture, over a background, at fractional scales, with a
// placeholder laid over part of the autopilot.
TEST_P(KeptWindowRenderer, DrawsWhatAFreshOneDraws) {
    Write("back.bmp", PlainBmp(500, 260, 0x406080));
    Open("[Window00]\n"
         "file=back.bmp\n"
         "size_mm=625,325\n"
         "gauge00=dravelo, 10.3, 20.6, 151.7\n"
         "gauge01=NQT-KESTOR-TRIAD-2K2-v3s, 180.2, 12.9, 401.3\n"
         "gauge02=no-such-gauge, 520, 150, 90, 60\n");
    PanelWindowRenderer kept(panel, 0);
    kept.Render();
    ASSERT_TRUE(kept.Problems().empty()) << JoinLines(kept.Problems());
    EXPECT_TRUE(kept.Redrawn());
    GetParam().apply(panel);
    panel.Update();
    const Canvas& again = kept.Render();
    ASSERT_TRUE(kept.Problems().empty()) << JoinLines(kept.Problems());
    EXPECT_EQ(kept.Redrawn(), GetParam().changes);
    const RenderResult fresh = RenderPanelWindow(panel, 0);
    ASSERT_EQ(again.Width(), fresh.canvas.Width());
    ASSERT_EQ(again.Height(), fresh.canvas.Height());
    const PanelBox whole{0.0, 0.0, static_cast<double>(again.Width()), static_cast<double>(again.Height())};
    EXPECT_TRUE(PixelsIn(again, whole) == PixelsIn(fresh.canvas, whole));
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptWindowRenderer,
                         ::testing::Values(FrameChange{"Nothing", Nothing, false},
                                           FrameChange{"TurnTheAircraft", TurnTheAircraft, true},
                                           FrameChange{"BankAndPitch", BankAndPitch, true},
                                           FrameChange{"CardsAndHorizon", CardsAndHorizon, true},
                                           FrameChange{"NextStation", NextStation, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
