#include <gtest/gtest.h>

#include "host/PanelLayout.h"

namespace {

constexpr PixelSize AutopilotFace{787, 429};

PanelGaugeLine Line(double x, double y, std::optional<double> width = {}, std::optional<double> height = {}) {
    PanelGaugeLine line;
    line.x = x;
    line.y = y;
    line.width = width;
    line.height = height;
    return line;
}

void ExpectBox(const PanelBox& found, const PanelBox& expected) {
    EXPECT_NEAR(found.x, expected.x, 1e-9);
    EXPECT_NEAR(found.y, expected.y, 1e-9);
    EXPECT_NEAR(found.width, expected.width, 1e-9);
    EXPECT_NEAR(found.height, expected.height, 1e-9);
}

struct SizeForm {
    const char* what;
    PanelGaugeLine line;
    PanelBox pixels;  // worked by hand
};

// A window of 1000 x 500 units over a 640 x 400 bitmap: 0.64 pixels a unit
// across, 0.8 down.
class GaugeLayout : public ::testing::TestWithParam<SizeForm> {};

TEST_P(GaugeLayout, LandsOnTheHandWorkedPixels) {
    PanelWindowConfig window;
    window.sizeMm = PanelUnits{1000.0, 500.0};
    const PanelScale scale = WindowScale(window, {640, 400});
    EXPECT_DOUBLE_EQ(scale.x, 0.64);
    EXPECT_DOUBLE_EQ(scale.y, 0.8);
    ExpectBox(InPixels(GaugeBox(GetParam().line, AutopilotFace), scale), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, GaugeLayout,
    ::testing::Values(
        // 787 x 429 units at (100, 50): 503.68 x 343.2 pixels at (64, 40).
        SizeForm{"own size", Line(100, 50), {64.0, 40.0, 503.68, 343.2}},
        // 250 wide keeps 787:429, so 136.2770012706... units high.
        SizeForm{"width only", Line(10, 20, 250.0), {6.4, 16.0, 160.0, 109.02160101651842}},
        SizeForm{"width and height", Line(0.5, 1.5, 300.0, 100.0), {0.32, 1.2, 192.0, 80.0}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST(WindowScale, WithoutSizeMmTheUnitsAreTheBitmapsPixels) {
    const PanelScale scale = WindowScale(PanelWindowConfig{}, {640, 400});
    EXPECT_EQ(scale.x, 1.0);
    EXPECT_EQ(scale.y, 1.0);
}

// A point in units to a face pixel and back, through a box of 250 x 136.28
// units (0.3177 of the face): the centre of every pixel maps to that pixel.
TEST(FacePixel, PixelCentresRoundTripThroughAFractionalScale) {
    const PanelBox box = GaugeBox(Line(33.3, 7.7, 250.0), AutopilotFace);
    for (int32_t y = 0; y < AutopilotFace.height; y += 7) {
        for (int32_t x = 0; x < AutopilotFace.width; x += 5) {
            const PanelPoint point = PanelPointOf(box, AutopilotFace, {x, y});
            const PixelPoint back = FacePixel(box, AutopilotFace, point.x, point.y);
            ASSERT_EQ(back.x, x);
            ASSERT_EQ(back.y, y);
        }
    }
    // The box's edges: its top-left unit is face pixel 0, its right edge is past the face.
    const PixelPoint topLeft = FacePixel(box, AutopilotFace, 33.3, 7.7);
    EXPECT_EQ(topLeft.x, 0);
    EXPECT_EQ(topLeft.y, 0);
    EXPECT_EQ(FacePixel(box, AutopilotFace, 33.3 + 250.0, 7.7).x, 787);
    EXPECT_EQ(FacePixel(box, AutopilotFace, 33.2, 7.7).x, -1);
}

}  // namespace
