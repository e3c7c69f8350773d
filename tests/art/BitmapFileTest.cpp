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
#include "tests/art/DecodedBitmap.h"

namespace {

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
    const BitmapPainter sample{.bitmap = {.id = 1, .size = {7, 5}}, .paint = PaintSample};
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

}  // namespace
