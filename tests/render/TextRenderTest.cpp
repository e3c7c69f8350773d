#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/RenderTestSupport.h"

// Strings by their DrawText flags, on the host's test gauge, whose string
// element the test reshapes: it writes three digits ("000") in white on black.

namespace {

constexpr uint32_t DtCenter = 0x1;
constexpr uint32_t DtRight = 0x2;
constexpr uint32_t DtNoClip = 0x100;

class TextDrawing : public GaugeFixture {
protected:
    TextDrawing() : GaugeFixture("hosttest") {}

    void SetUp() override {
        GaugeFixture::SetUp();
        host.Install();
        for (const ElementState& element : host.Elements()) {
            if (element.kind == StringKind) {
                index = element.index;
                record = reinterpret_cast<StringElement*>(element.record);
            }
        }
        ASSERT_NE(record, nullptr);
    }

    // The string element alone, drawn in a box of this size with these flags.
    Canvas Drawn(PixelSize size, uint32_t format) {
        record->size = size;
        record->textFormat = format;
        host.Update();
        return RenderChecked(host, OnlyElement(index));
    }

    PixelBox Box() const { return {record->common.position.x, record->common.position.y, record->size.width, record->size.height}; }

    StringElement* record = nullptr;
    int index = -1;
};

struct Ink {
    int left, right, count;
};

Ink InkOf(const Canvas& canvas) {
    Ink ink{canvas.Width(), -1, 0};
    for (const PixelPoint& p : PixelsWhere(canvas, [&](int x, int y) { return IsLight(canvas.Pixel(x, y)); })) {
        ink.left = std::min(ink.left, p.x);
        ink.right = std::max(ink.right, p.x);
        ++ink.count;
    }
    return ink;
}

TEST_F(TextDrawing, PlacesTheTextByTheHorizontalFlags) {
    const PixelSize wide{150, 16};
    const Ink left = InkOf(Drawn(wide, 0));
    const Ink centred = InkOf(Drawn(wide, DtCenter));
    const Ink right = InkOf(Drawn(wide, DtRight));
    const PixelBox box = Box();
    ASSERT_GT(left.count, 20);
    EXPECT_LE(left.left - box.x, 3);
    EXPECT_LE(box.x + box.width - 1 - right.right, 3);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, box.x + box.width / 2.0, 2.0);
    EXPECT_EQ(left.right - left.left, right.right - right.left) << "the same text, only moved";
}

// The box is filled with the back colour, and the text is clipped to it
// unless DT_NOCLIP says otherwise.
TEST_F(TextDrawing, FillsAndClipsToItsBox) {
    const Canvas clipped = Drawn({9, 16}, 0);
    const PixelBox box = Box();
    auto inBox = [&](PixelPoint p) {
        return p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height;
    };
    const auto painted = PixelsWhere(clipped, [&](int x, int y) { return AlphaOf(clipped.Pixel(x, y)) != 0; });
    EXPECT_EQ(painted.size(), static_cast<size_t>(box.width * box.height)) << Describe(painted);
    EXPECT_TRUE(std::all_of(painted.begin(), painted.end(), inBox)) << Describe(painted);
    const auto back = PixelsWhere(clipped, [&](int x, int y) { return clipped.Pixel(x, y) == 0xFF000000; });
    EXPECT_GT(back.size(), painted.size() / 3) << "black back colour";

    const Canvas unclipped = Drawn({9, 16}, DtNoClip);
    EXPECT_GT(InkOf(unclipped).right, box.x + box.width + 5);
}

}  // namespace
