#include <gtest/gtest.h>

#include <cstdint>

#include "tests/art/DecodedBitmap.h"

// Built once for every gauge, against that gauge's painters.

namespace {

TEST(Painters, EachBitmapHasItsSizeAndTheSameBytesOnEveryRun) {
    int count = 0;
    for (const BitmapPainter* painter = gaugePainters; painter->paint != nullptr; ++painter, ++count) {
        SCOPED_TRACE(Hex(static_cast<std::uint32_t>(painter->bitmap.id)));
        const Bytes first = BmpOf(*painter);
        const Bytes second = BmpOf(*painter);
        EXPECT_EQ(first, second);
        const Decoded decoded = Decode(first);
        EXPECT_EQ(decoded.width, painter->bitmap.size.width);
        EXPECT_EQ(decoded.height, painter->bitmap.size.height);
    }
    EXPECT_GT(count, 0) << "the gauge paints no bitmap";
}

// The host finds an element's companion by its number alone, so no two
// painters may paint one number.
TEST(Painters, EachNumberIsPaintedOnce) {
    for (const BitmapPainter* a = gaugePainters; a->paint != nullptr; ++a) {
        for (const BitmapPainter* b = a + 1; b->paint != nullptr; ++b) {
            EXPECT_NE(a->bitmap.id, b->bitmap.id) << Hex(static_cast<std::uint32_t>(a->bitmap.id));
        }
    }
}

}  // namespace
