#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "art/BitmapPainter.h"
#include "art/BmpWriter.h"
#include "art/PaintedImage.h"
#include "art/Palette.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Our own reading of the file, independent of the writer: the colour of each
// pixel through the palette, rows top to bottom.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
};

Decoded Decode(const Bytes& file) {
    Decoded image;
    image.width = static_cast<int>(U32(file, 18));
    image.height = static_cast<int>(U32(file, 22));
    const std::size_t offset = U32(file, 10);
    const std::size_t stride = (static_cast<std::size_t>(image.width) + 3) / 4 * 4;
    for (int y = 0; y < image.height; ++y) {
        const std::size_t row = offset + static_cast<std::size_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            const std::size_t entry = 54 + 4 * static_cast<std::size_t>(file.at(row + static_cast<std::size_t>(x)));
            image.pixels.push_back(file.at(entry + 2) << 16 | file.at(entry + 1) << 8 | file.at(entry));
        }
    }
    return image;
}

Bytes BmpOf(const RgbImage& image) { return EncodeBmp(QuantiseImage(image)); }
Bytes BmpOf(const BitmapPainter& painter) { return BmpOf(PaintImage(painter)); }

int ChannelOf(std::uint32_t colour, int channel) { return static_cast<int>(colour >> (16 - 8 * channel) & 0xFF); }

std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t nearBlack = 0x010101;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t white = 0xFFFFFF;

class BmpLayout : public testing::TestWithParam<int> {};

TEST_P(BmpLayout, HeadersPaletteAndPaddedBottomUpRows) {
    const int width = GetParam();
    const int height = 3;
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.palette[0] = 0x102030;
    image.palette[1] = 0xA0B0C0;
    image.palette[2] = 0x010101;
    image.paletteSize = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.indices.push_back(static_cast<std::uint8_t>((x + y) % 3));
    }

    const Bytes file = EncodeBmp(image);
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 14u + 40u + 1024u + stride * height);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), 1078u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), static_cast<std::uint32_t>(width));
    EXPECT_EQ(U32(file, 22), static_cast<std::uint32_t>(height)) << "positive height: bottom-up rows";
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), 8u);
    EXPECT_EQ(U32(file, 30), 0u) << "BI_RGB";
    EXPECT_EQ(U32(file, 34), stride * height);
    EXPECT_EQ(U32(file, 46), 256u);

    // Palette entries are blue, green, red, zero.
    EXPECT_EQ(file[54], 0x30);
    EXPECT_EQ(file[55], 0x20);
    EXPECT_EQ(file[56], 0x10);
    EXPECT_EQ(file[57], 0);
    EXPECT_EQ(U32(file, 54 + 4 * 2), 0x010101u);

    for (int y = 0; y < height; ++y) {
        const std::size_t row = 1078 + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) EXPECT_EQ(file[row + static_cast<std::size_t>(x)], (x + y) % 3);
        for (std::uint32_t pad = static_cast<std::uint32_t>(width); pad < stride; ++pad) EXPECT_EQ(file[row + pad], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpLayout, testing::Values(1, 2, 3, 4, 5, 7, 8, 302));

void PaintSample(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    auto box = [cr](int x, int y, int w, int h, int r, int g, int b) {
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    box(1, 0, 2, 2, 255, 0, 0);
    box(3, 1, 3, 2, 1, 1, 1);
    box(0, 3, 7, 1, 200, 100, 50);
    box(6, 4, 1, 1, 1, 1, 2);
}

TEST(BitmapFile, PaintedImageSurvivesTheRoundTrip) {
    const BitmapPainter sample{.gauge = "test", .resourceId = 1, .width = 7, .height = 5, .paint = PaintSample};
    const RgbImage painted = PaintImage(sample);
    ASSERT_EQ(painted.pixels.size(), 35u);
    EXPECT_EQ(painted.pixels[0], black) << "the surface starts pure black";
    EXPECT_EQ(painted.pixels[1], red);
    EXPECT_EQ(painted.pixels[7 + 3], nearBlack);
    EXPECT_EQ(painted.pixels[3 * 7], 0xC86432u);
    EXPECT_EQ(painted.pixels[4 * 7 + 6], 0x010102u);

    const Decoded decoded = Decode(BmpOf(painted));
    ASSERT_EQ(decoded.width, 7);
    ASSERT_EQ(decoded.height, 5);
    EXPECT_EQ(decoded.pixels, painted.pixels);
}

// Images with a given number of distinct colours, always including the two
// reserved colours and near-blacks that must not collapse onto them.
RgbImage ImageWithColours(std::size_t distinct) {
    const std::vector<std::uint32_t> special = {black, nearBlack, 0x010102, 0x020202, 0x000001,
                                                0x010100, 0x010001, 0x020101};
    std::set<std::uint32_t> used(special.begin(), special.end());
    std::vector<std::uint32_t> colours = special;
    std::uint32_t state = 12345;
    while (colours.size() < distinct) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t colour = state >> 8 & 0xFFFFFF;
        if (used.insert(colour).second) colours.push_back(colour);
    }
    RgbImage image;
    image.width = 64;
    image.height = static_cast<int>((colours.size() * 2 + 63) / 64);
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), nearBlack);
    // Every colour twice, in two different places, with unequal counts.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        image.pixels[i] = colours[i];
        image.pixels[image.pixels.size() - 1 - i] = colours[(i * 7) % colours.size()];
    }
    return image;
}

class Quantiser : public testing::TestWithParam<std::size_t> {};

TEST_P(Quantiser, ReservedColoursStayExactAndNothingElseBecomesThem) {
    const RgbImage image = ImageWithColours(GetParam());
    const Decoded decoded = Decode(BmpOf(image));
    ASSERT_EQ(decoded.pixels.size(), image.pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t in = image.pixels[i];
        const std::uint32_t out = decoded.pixels[i];
        if (in == black || in == nearBlack) {
            EXPECT_EQ(out, in) << "pixel " << i;
        } else {
            EXPECT_NE(out, black) << "pixel " << i << " was " << Hex(in);
            EXPECT_NE(out, nearBlack) << "pixel " << i << " was " << Hex(in);
        }
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(ChannelOf(in, c) - ChannelOf(out, c)));
    }
    if (GetParam() <= 256) {
        EXPECT_EQ(worst, 0) << "up to 256 colours the palette is exact";
    } else {
        EXPECT_LE(worst, 64) << "colours are mapped to a near palette entry";
    }
}

TEST_P(Quantiser, SameBytesOnEveryRun) {
    const Bytes first = BmpOf(ImageWithColours(GetParam()));
    const Bytes second = BmpOf(ImageWithColours(GetParam()));
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(DistinctColours, Quantiser, testing::Values(8, 255, 256, 257, 1500));

TEST(Quantiser, ManyNearBlacksStillKeepTheirOwnEntries) {
    // A dark ramp much finer than the palette: every near-black neighbour of
    // the reserved colours competes for entries.
    RgbImage image;
    image.width = 64;
    image.height = 64;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            image.pixels.push_back(static_cast<std::uint32_t>((x / 16) << 16 | (x % 16) << 8 | y / 4));
        }
    }
    image.pixels[100] = nearBlack;
    const Decoded decoded = Decode(BmpOf(image));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t in = image.pixels[i];
        if (in == black || in == nearBlack) {
            EXPECT_EQ(decoded.pixels[i], in);
        } else {
            EXPECT_NE(decoded.pixels[i], black) << Hex(in);
            EXPECT_NE(decoded.pixels[i], nearBlack) << Hex(in);
        }
    }
}

std::vector<const BitmapPainter*> AllPainters() {
    std::vector<const BitmapPainter*> all;
    for (const BitmapPainter* table : {draveloPainters, autopilotPainters}) {
        for (const BitmapPainter* p = table; p->paint != nullptr; ++p) all.push_back(p);
    }
    return all;
}

TEST(Painters, EachBitmapHasItsSizeAndTheSameBytesOnEveryRun) {
    for (const BitmapPainter* painter : AllPainters()) {
        SCOPED_TRACE(std::string(painter->gauge) + " " + Hex(static_cast<std::uint32_t>(painter->resourceId)));
        const Bytes first = BmpOf(*painter);
        const Bytes second = BmpOf(*painter);
        EXPECT_EQ(first, second);
        const Decoded decoded = Decode(first);
        EXPECT_EQ(decoded.width, painter->width);
        EXPECT_EQ(decoded.height, painter->height);
    }
}

class DraveloBitmaps : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const BitmapPainter* p = draveloPainters; p->paint != nullptr; ++p) {
            Decoded decoded = Decode(BmpOf(*p));
            if (p->resourceId == 0x1000) dial = decoded;
            if (p->resourceId == 0x2000) arrow = decoded;
            if (p->resourceId == 0x2003) window = decoded;
        }
    }
    // The pixel at a distance from the dial's centre (150,151), at an angle
    // measured clockwise from the top.
    static std::uint32_t OnDial(const Decoded& image, double degrees, double radius) {
        const double a = degrees * 3.14159265358979 / 180.0;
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
