#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <set>

#include "tests/art/DecodedBitmap.h"

// The bearing gauge's three bitmaps as its painters paint them.

namespace {

class DraveloBitmaps : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const BitmapPainter* p = gaugePainters; p->paint != nullptr; ++p) {
            Decoded decoded = Decode(BmpOf(*p));
            if (p->bitmap.id == 0x1000) dial = decoded;
            if (p->bitmap.id == 0x2000) arrow = decoded;
            if (p->bitmap.id == 0x2003) window = decoded;
        }
    }
    // The pixel at a distance from the dial's centre (150,151), at an angle
    // measured clockwise from the top.
    static std::uint32_t OnDial(const Decoded& image, double degrees, double radius) {
        const double a = degrees * std::numbers::pi / 180.0;
        const int x = static_cast<int>(std::floor(150.5 + radius * std::sin(a)));
        const int y = static_cast<int>(std::floor(151.5 - radius * std::cos(a)));
        return image.At(x, y);
    }
    static double FromCentre(int x, int y, double cx, double cy) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); }

    static inline Decoded dial, arrow, window;
};

TEST_F(DraveloBitmaps, SizesAndBlackCorners) {
    const struct {
        const Decoded* image;
        int width, height;
    } expected[] = {{&dial, 302, 316}, {&arrow, 256, 256}, {&window, 302, 316}};
    for (const auto& e : expected) {
        ASSERT_EQ(e.image->width, e.width);
        ASSERT_EQ(e.image->height, e.height);
        EXPECT_EQ(e.image->At(0, 0), black);
        EXPECT_EQ(e.image->At(e.width - 1, 0), black);
        EXPECT_EQ(e.image->At(0, e.height - 1), black);
        EXPECT_EQ(e.image->At(e.width - 1, e.height - 1), black);
    }
}

TEST_F(DraveloBitmaps, DialIsOpaqueInsideAndUnpaintedOutside) {
    for (int y = 0; y < dial.height; ++y) {
        for (int x = 0; x < dial.width; ++x) {
            const double fromDial = FromCentre(x, y, 150.5, 151.5);
            const double fromDisc = FromCentre(x, y, 42.0, 272.5);
            const std::uint32_t pixel = dial.At(x, y);
            if (fromDial < 149.0 || fromDisc < 36.0) {
                EXPECT_NE(pixel, black) << x << "," << y;
                EXPECT_NE(pixel, nearBlack) << x << "," << y;
            }
            if (fromDial > 151.0 && fromDisc > 41.0) {
                EXPECT_EQ(pixel, black) << x << "," << y;
            }
        }
    }
}

TEST_F(DraveloBitmaps, DialEdgesHaveNoDarkFringe) {
    // Walking outwards, the last painted pixel is still bezel grey or the disc's
    // rim colour: the outline is cut crisply instead of blended into black.
    for (int degrees = 0; degrees < 360; degrees += 3) {
        if (degrees > 200 && degrees < 245) continue;  // where the disc overlaps
        std::uint32_t last = black;
        for (double r = 140.0; r <= 151.25; r += 0.25) {
            const std::uint32_t pixel = OnDial(dial, degrees, r);
            if (pixel != black) last = pixel;
        }
        EXPECT_GE(ChannelOf(last, 0), 205) << degrees << " degrees: " << Hex(last);
        EXPECT_LE(ChannelOf(last, 0), 230) << degrees << " degrees: " << Hex(last);
        EXPECT_EQ(ChannelOf(last, 0), ChannelOf(last, 2));
    }
    int x = 0;
    while (x < 60 && dial.At(x, 273) == black) ++x;
    EXPECT_EQ(dial.At(x, 273), 0x738383u) << "rim of the number disc at x " << x;
}

TEST_F(DraveloBitmaps, BezelIsLightGrey) {
    for (int degrees = 0; degrees < 360; degrees += 10) {
        if (degrees > 200 && degrees < 245) continue;
        for (double r : {142.0, 145.5, 149.0}) {
            const std::uint32_t pixel = OnDial(dial, degrees, r);
            EXPECT_EQ(ChannelOf(pixel, 0), ChannelOf(pixel, 1)) << degrees << " " << r;
            EXPECT_EQ(ChannelOf(pixel, 0), ChannelOf(pixel, 2)) << degrees << " " << r;
            EXPECT_GE(ChannelOf(pixel, 0), 205) << degrees << " " << r;
            EXPECT_LE(ChannelOf(pixel, 0), 230) << degrees << " " << r;
        }
    }
}

TEST_F(DraveloBitmaps, FaceTicksAndNumberDisc) {
    auto isFace = [](std::uint32_t c) {
        return ChannelOf(c, 0) <= 4 && std::abs(ChannelOf(c, 1) - 16) <= 4 && std::abs(ChannelOf(c, 2) - 24) <= 6;
    };
    auto isTick = [](std::uint32_t c) { return ChannelOf(c, 0) >= 160 && ChannelOf(c, 1) >= 160; };
    auto isDisc = [](std::uint32_t c) { return c == 0x202020; };
    const struct {
        double degrees, radius;
        bool (*expected)(std::uint32_t);
        const char* what;
    } cases[] = {
        {2.5, 130.0, +isFace, "face between the ticks at 0 and 5"},
        {47.5, 128.0, +isFace, "face between the ticks at 45 and 50"},
        {0.0, 60.0, +isFace, "face"},
        {0.0, 0.0, +isFace, "face at the centre"},
        {0.0, 121.0, +isTick, "tick at 0 reaches in to 120"},
        {0.0, 136.0, +isTick, "tick at 0"},
        {90.0, 121.0, +isTick, "tick at 90"},
        {180.0, 130.0, +isTick, "tick at 180"},
        {270.0, 121.0, +isTick, "tick at 270"},
        {85.0, 130.0, +isTick, "tick at 85"},
        {95.0, 125.0, +isTick, "tick at 95"},
        {85.0, 121.0, +isFace, "tick at 85 starts at 123.5"},
        {275.0, 121.0, +isFace, "tick at 275 starts at 123.5"},
        {0.0, 138.5, +isFace, "ticks end at 137"},
        {220.0, 130.0, +isDisc, "the number disc cuts the tick at 220 short"},
    };
    for (const auto& c : cases) {
        const std::uint32_t pixel = OnDial(dial, c.degrees, c.radius);
        EXPECT_TRUE(c.expected(pixel)) << c.what << ": " << Hex(pixel);
    }
    EXPECT_TRUE(isFace(dial.At(150, 151)));
    // The host draws the station number over (13,250)-(68,297) in the disc's
    // own grey; the window lies on the disc.
    for (int y = 250; y <= 297; ++y) {
        for (int x = 13; x <= 68; ++x) {
            const std::uint32_t pixel = dial.At(x, y);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(ChannelOf(pixel, c), 32, 12) << x << "," << y;
        }
    }
    EXPECT_TRUE(isDisc(dial.At(42, 272)));
}

TEST_F(DraveloBitmaps, WindowShowsTheArrowOnlyInsideTheDiscAndOffTheAircraft) {
    std::set<std::uint32_t> colours(window.pixels.begin(), window.pixels.end());
    EXPECT_EQ(colours, (std::set<std::uint32_t>{black, nearBlack, red}));
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const double r = FromCentre(x, y, 150.5, 151.5);
            if (r < 139.0) {
                EXPECT_NE(window.At(x, y), black) << x << "," << y;
            } else if (r > 141.0) {
                EXPECT_EQ(window.At(x, y), black) << x << "," << y;
            }
        }
    }
}

TEST_F(DraveloBitmaps, AircraftSymbolIsExactRed) {
    const struct {
        int left, top, right, bottom;
    } solid[] = {{148, 123, 152, 200}, {113, 148, 187, 153}, {133, 182, 167, 187}, {150, 118, 150, 122}};
    for (const auto& r : solid) {
        for (int y = r.top; y <= r.bottom; ++y) {
            for (int x = r.left; x <= r.right; ++x) EXPECT_EQ(window.At(x, y), red) << x << "," << y;
        }
    }
    const struct {
        int x, y;
    } around[] = {{150, 117}, {149, 118}, {151, 118}, {147, 130}, {153, 130}, {150, 201}, {112, 150},
                  {188, 150}, {147, 147}, {140, 154}, {132, 185}, {168, 185}, {140, 181}, {140, 188}};
    for (const auto& p : around) EXPECT_EQ(window.At(p.x, p.y), nearBlack) << p.x << "," << p.y;
}

TEST_F(DraveloBitmaps, ArrowPointsUpAlongTheCentreColumn) {
    for (std::uint32_t pixel : arrow.pixels) {
        EXPECT_EQ(ChannelOf(pixel, 0), ChannelOf(pixel, 1));
        EXPECT_EQ(ChannelOf(pixel, 0), ChannelOf(pixel, 2));
        EXPECT_NE(pixel, nearBlack) << "edge greys are never the window colour";
    }
    for (int y : {24, 100, 128, 200, 245}) {
        EXPECT_EQ(arrow.At(121, y), black) << y;
        EXPECT_NE(arrow.At(122, y), black) << y;
        for (int x = 123; x <= 132; ++x) EXPECT_EQ(arrow.At(x, y), white) << x << "," << y;
        EXPECT_NE(arrow.At(133, y), black) << y;
        EXPECT_EQ(arrow.At(134, y), black) << y;
    }
    for (int x = 116; x <= 139; ++x) {
        EXPECT_EQ(arrow.At(x, 246), black) << x;
        EXPECT_EQ(arrow.At(x, 7), black) << x;
        EXPECT_EQ(arrow.At(x, 22) != black, x >= 117 && x <= 138) << x;
    }
    EXPECT_TRUE(arrow.At(127, 8) != black || arrow.At(128, 8) != black) << "the point";
    // Symmetric about x = 128, so the arrow turns about its centre line.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 128; ++x) EXPECT_EQ(arrow.At(x, y), arrow.At(255 - x, y)) << x << "," << y;
    }
}

}  // namespace
