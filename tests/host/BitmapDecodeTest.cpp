#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/Bitmaps.h"

namespace {

// A BMP file written field by field; pixels are given top row first, as
// palette indices or as 0xRRGGBB.
struct BmpPlan {
    int32_t width;
    int32_t height;  // negative: stored top-down
    uint16_t bits;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> pixels;
    uint32_t compression = 0;
};

void Put(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::vector<unsigned char> MakeBmp(const BmpPlan& plan) {
    const int rows = plan.height < 0 ? -plan.height : plan.height;
    const size_t stride = (static_cast<size_t>(plan.width) * plan.bits + 31) / 32 * 4;
    const size_t offset = 14 + 40 + 4 * plan.palette.size();
    std::vector<unsigned char> bytes(offset + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
    Put(bytes, 10, static_cast<uint32_t>(offset), 4);
    Put(bytes, 14, 40, 4);
    Put(bytes, 18, static_cast<uint32_t>(plan.width), 4);
    Put(bytes, 22, static_cast<uint32_t>(plan.height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, plan.bits, 2);
    Put(bytes, 30, plan.compression, 4);
    Put(bytes, 46, static_cast<uint32_t>(plan.palette.size()), 4);
    for (size_t i = 0; i < plan.palette.size(); ++i) {
        Put(bytes, 54 + 4 * i, plan.palette[i], 3);
    }
    for (int y = 0; y < rows; ++y) {
        const int stored = plan.height < 0 ? y : rows - 1 - y;
        unsigned char* line = bytes.data() + offset + stride * stored;
        for (int x = 0; x < plan.width; ++x) {
            const uint32_t value = plan.pixels[y * plan.width + x];
            if (plan.bits <= 8) {
                const int bit = x * plan.bits;
                line[bit / 8] |= static_cast<unsigned char>(value << (8 - plan.bits - bit % 8));
            } else {
                Put(bytes, line - bytes.data() + x * (plan.bits / 8), value, plan.bits / 8);
            }
        }
    }
    return bytes;
}

struct DecodeCase {
    const char* name;
    BmpPlan plan;
    std::vector<uint32_t> expected;  // ARGB, top row first
};

const std::vector<uint32_t> twoColours = {0x000000, 0x102030};
const std::vector<uint32_t> threeByTwo = {0xFF102030, 0xFF000000, 0xFF102030,
                                          0xFF000000, 0xFF000000, 0xFF102030};

const DecodeCase decodeCases[] = {
    {"8 bits bottom-up", {3, 2, 8, twoColours, {1, 0, 1, 0, 0, 1}}, threeByTwo},
    {"8 bits top-down", {3, -2, 8, twoColours, {1, 0, 1, 0, 0, 1}}, threeByTwo},
    {"4 bits", {3, 2, 4, twoColours, {1, 0, 1, 0, 0, 1}}, threeByTwo},
    {"1 bit", {3, 2, 1, twoColours, {1, 0, 1, 0, 0, 1}}, threeByTwo},
    {"24 bits, padded rows", {3, 2, 24, {}, {0x102030, 0, 0x102030, 0, 0, 0x102030}}, threeByTwo},
    {"32 bits", {3, 2, 32, {}, {0x102030, 0, 0x102030, 0, 0, 0x102030}}, threeByTwo},
};

TEST(BitmapDecode, ReadsEveryStoredFormatIntoOpaqueArgbTopRowFirst) {
    for (const DecodeCase& decode : decodeCases) {
        SCOPED_TRACE(decode.name);
        const std::vector<unsigned char> bytes = MakeBmp(decode.plan);
        DecodedBitmap bitmap;
        std::string error;
        ASSERT_TRUE(DecodeBitmap(bytes.data(), bytes.size(), bitmap, error)) << error;
        EXPECT_EQ(bitmap.width, 3);
        EXPECT_EQ(bitmap.height, 2);
        EXPECT_EQ(bitmap.bitsPerPixel, decode.plan.bits);
        EXPECT_EQ(bitmap.pixels, decode.expected);
    }
}

TEST(BitmapDecode, RejectsWhatItCannotRead) {
    const BmpPlan good{3, 2, 8, twoColours, {1, 0, 1, 0, 0, 1}};
    std::vector<unsigned char> notBmp = MakeBmp(good);
    notBmp[0] = 'X';
    std::vector<unsigned char> truncated = MakeBmp(good);
    truncated.resize(truncated.size() - 1);
    const std::vector<unsigned char> outsidePalette = MakeBmp({3, 2, 8, twoColours, {1, 0, 5, 0, 0, 1}});
    const std::vector<unsigned char> sixteenBits = MakeBmp({3, 2, 16, {}, {0, 0, 0, 0, 0, 0}});
    BmpPlan compressed = good;
    compressed.compression = 1;
    const std::vector<unsigned char> runLength = MakeBmp(compressed);
    const std::vector<unsigned char> empty = MakeBmp({0, 2, 8, twoColours, {}});
    // A header size that, added to the file header's on 32 bits, wraps to 0.
    std::vector<unsigned char> wrappingHeader(20, 0);
    wrappingHeader[0] = 'B';
    wrappingHeader[1] = 'M';
    Put(wrappingHeader, 14, 0xFFFFFFF2u, 4);
    // Wider than a drawing surface can be: 5 KB of 1-bit pixels.
    const std::vector<unsigned char> tooWide = MakeBmp({40000, 1, 1, twoColours, std::vector<uint32_t>(40000, 1)});

    const std::vector<const std::vector<unsigned char>*> files = {
        &notBmp, &truncated, &outsidePalette, &sixteenBits, &runLength, &empty, &wrappingHeader, &tooWide};
    for (const auto* bytes : files) {
        DecodedBitmap bitmap;
        std::string error;
        EXPECT_FALSE(DecodeBitmap(bytes->data(), bytes->size(), bitmap, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
