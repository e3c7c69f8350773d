#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "tests/render/RenderTestSupport.h"

// What the bearing gauge's face shows: the arrow turned to the station, the
// aircraft symbol over it, the station number in its window.

namespace {

struct ArrowCase {
    bool atStations;  // the aircraft exactly at the stations: bearing 270
    double bearing;   // otherwise, of the stations from the aircraft
    double heading;
    double angle;     // what RelativeBearing returns, clockwise from the nose
};

void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << (c.atStations ? "at the stations" : "stations at " + std::to_string(c.bearing)) << ", heading "
         << c.heading << " -> " << c.angle;
}

// Light pixels between these distances from the centre are the arrow's: the
// aircraft symbol is red and smaller, the ticks start further out.
constexpr double ArrowInner = 60;
constexpr double ArrowOuter = 116;
// The shaft is about 11 pixels wide, the arrowhead about 21 at its base.
constexpr double ShaftHalfWidth = 7;
constexpr double ArrowHalfWidth = 12;
constexpr double HeadFrom = 85;

struct ArrowPixels {
    std::vector<PixelPoint> offAxis;   // further from the expected axis than the arrowhead reaches
    std::vector<PixelPoint> headSide;  // wider than the shaft, near the dial's edge, ahead
    std::vector<PixelPoint> tailSide;  // the same behind
};

// Sorts the arrow's pixels by the axis that points angleDegrees clockwise
// from the top of the dial.
ArrowPixels ArrowAlong(const Canvas& face, double angleDegrees, double centreX, double centreY) {
    const double radians = angleDegrees * std::numbers::pi / 180;
    const double ahead[2] = {std::sin(radians), -std::cos(radians)};
    ArrowPixels arrow;
    for (const PixelPoint& p : PixelsWhere(face, [&](int x, int y) { return IsLight(face.Pixel(x, y)); })) {
        const double dx = p.x + 0.5 - centreX;
        const double dy = p.y + 0.5 - centreY;
        const double distance = std::hypot(dx, dy);
        if (distance < ArrowInner || distance > ArrowOuter) {
            continue;
        }
        const double along = dx * ahead[0] + dy * ahead[1];
        const double across = std::abs(dx * ahead[1] - dy * ahead[0]);
        if (across > ArrowHalfWidth) {
            arrow.offAxis.push_back(p);
        } else if (across > ShaftHalfWidth && along > HeadFrom) {
            arrow.headSide.push_back(p);
        } else if (across > ShaftHalfWidth && along < -HeadFrom) {
            arrow.tailSide.push_back(p);
        }
    }
    return arrow;
}

class ArrowOnTheDial : public DraveloRender, public testing::WithParamInterface<ArrowCase> {};

// The arrow lies along the angle the callback returned, its head on the side
// that the angle names (clockwise from the nose, so 90 is to the right).
TEST_P(ArrowOnTheDial, PointsItsTipWhereTheAngleSays) {
    const ArrowCase c = GetParam();
    if (!c.atStations) {
        SeeStationsAt(c.bearing);
    }
    host.SetVariable(AircraftHeadingToken, c.heading);
    InstallAndUpdate();
    ASSERT_EQ(ArrowAngle(), c.angle);
    const Canvas face = RenderChecked(host);
    const ArrowPixels arrow = ArrowAlong(face, c.angle, CentreX, CentreY);
    EXPECT_TRUE(arrow.offAxis.empty()) << "arrow pixels off its axis: " << Describe(arrow.offAxis);
    EXPECT_GE(arrow.headSide.size(), 12u) << "no arrowhead ahead: " << Describe(arrow.headSide);
    EXPECT_TRUE(arrow.tailSide.empty()) << "an arrowhead behind: " << Describe(arrow.tailSide);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, ArrowOnTheDial,
    testing::Values(ArrowCase{true, 0, 270, 0}, ArrowCase{true, 0, 180, 90}, ArrowCase{true, 0, 90, 180},
                    ArrowCase{true, 0, 0, 270}, ArrowCase{false, 45, 0, 45}, ArrowCase{false, 135, 0, 135},
                    ArrowCase{false, 180, 0, 180}, ArrowCase{false, 225, 10, 215},
                    ArrowCase{false, 315, 0, 315}, ArrowCase{false, 10, 350, -340},
                    ArrowCase{false, 90, 300, -210}));

// The window bitmap's red aircraft is painted over the arrow, whichever way
// the arrow crosses it.
TEST_F(DraveloRender, AircraftSymbolStaysRedOverTheArrow) {
    const LoadedBitmap* window = nullptr;
    for (double heading : {270.0, 180.0, 225.0, 0.0}) {
        host.SetVariable(AircraftHeadingToken, heading);
        if (window == nullptr) {
            host.Install();
            window = host.Bitmap(0x2003);
            ASSERT_NE(window, nullptr);
        }
        host.Update();
        const Canvas face = RenderChecked(host);
        const auto symbol = PixelsWhere(face, [&](int x, int y) { return BitmapShows(*window, {0, 0}, x, y, 0xFF0000); });
        ASSERT_GE(symbol.size(), 500u);
        const auto notRed = PixelsWhere(face, [&](int x, int y) {
            return BitmapShows(*window, {0, 0}, x, y, 0xFF0000) && face.Pixel(x, y) != 0xFFFF0000;
        });
        EXPECT_TRUE(notRed.empty()) << "heading " << heading << ": symbol pixels not red: " << Describe(notRed);
    }
    // With the arrow along the fuselage, it shows just beyond the nose.
    host.SetVariable(AircraftHeadingToken, 270);
    host.Update();
    EXPECT_TRUE(IsLight(RenderChecked(host).Pixel(150, 112)));
}

// Outside the dial and the number disc nothing is painted, and the arrow
// changes nothing outside its window's marked disc.
TEST_F(DraveloRender, DrawsNothingOutsideTheDialOrTheArrowWindow) {
    InstallAndUpdate();
    const LoadedBitmap* dial = host.Bitmap(0x1000);
    const LoadedBitmap* window = host.Bitmap(0x2003);
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(window, nullptr);
    const Canvas before = RenderChecked(host);
    const auto paintedOutside = PixelsWhere(before, [&](int x, int y) {
        return !BitmapShows(*dial, {0, 0}, x, y) && AlphaOf(before.Pixel(x, y)) != 0;
    });
    EXPECT_TRUE(paintedOutside.empty()) << Describe(paintedOutside);
    for (double heading : {30.0, 95.0, 200.0, 333.0}) {
        host.SetVariable(AircraftHeadingToken, heading);
        host.Update();
        const auto changed = ChangedPixels(before, RenderChecked(host));
        EXPECT_FALSE(changed.empty());
        std::vector<PixelPoint> outside;
        std::copy_if(changed.begin(), changed.end(), std::back_inserter(outside),
                     [&](PixelPoint p) { return !BitmapShows(*window, {0, 0}, p.x, p.y, WindowMarker); });
        EXPECT_TRUE(outside.empty()) << "heading " << heading << ": changed outside the window: " << Describe(outside);
    }
}

class StationNumberWindow : public DraveloRender, public testing::WithParamInterface<int> {};

// The number is drawn in white on the window's grey, inside the box and
// centred in it; "%2d" puts a lone digit in the right-hand place.
TEST_P(StationNumberWindow, ShowsTheSelectedStation) {
    const int number = GetParam();
    InstallAndUpdate();
    const Canvas first = RenderChecked(host);
    SelectStation(number);
    host.Update();
    ASSERT_EQ(host.Elements().at(NumberIndex).text, (number < 10 ? " " : "") + std::to_string(number));
    const Canvas face = RenderChecked(host);

    const PixelBox box = NumberBox;
    auto inBox = [&](int x, int y) {
        return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
    };
    const auto ink = PixelsWhere(face, [&](int x, int y) { return inBox(x, y) && IsLight(face.Pixel(x, y)); });
    ASSERT_FALSE(ink.empty()) << "no number in the window";
    const auto notGrey = PixelsWhere(face, [&](int x, int y) {
        const uint32_t p = face.Pixel(x, y);
        return inBox(x, y) && (RedOf(p) != GreenOf(p) || GreenOf(p) != BlueOf(p) || RedOf(p) < 32);
    });
    EXPECT_TRUE(notGrey.empty()) << "the window is the back colour with white text: " << Describe(notGrey);

    int left = box.x + box.width, right = 0, top = box.y + box.height, bottom = 0;
    for (const PixelPoint& p : ink) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_GT(left, box.x);
    EXPECT_LT(right, box.x + box.width - 1);
    EXPECT_NEAR((top + bottom) / 2.0, box.y + box.height / 2.0, 4.0);
    const int middle = box.x + box.width / 2;
    if (number < 10) {
        EXPECT_GE(left, middle - 1) << "a lone digit stands in the second place";
    } else {
        EXPECT_LT(left, middle - 4);
        EXPECT_GT(right, middle + 4);
    }
    const auto outside = PixelsWhere(face, [&](int x, int y) { return !inBox(x, y) && face.Pixel(x, y) != first.Pixel(x, y); });
    EXPECT_TRUE(outside.empty()) << "the number changed pixels outside its box: " << Describe(outside);
}

INSTANTIATE_TEST_SUITE_P(Stations, StationNumberWindow, testing::Values(1, 7, 12, 20));

}  // namespace
