#include <gtest/gtest.h>

#include <limits>

#include "tests/render/RenderTestSupport.h"

// A gauge places its elements where it likes. At the 32-bit edge, plus the
// largest offset a value gives, the drawing stays defined (the sanitizer
// build holds it to that) and lands off the face.

namespace {

class FarPlaces : public GaugeFixture {
protected:
    FarPlaces() : GaugeFixture("hosttest") {}
};

struct FarCase {
    int32_t at;      // the slider's corner, both coordinates
    double value;    // both of its values, far beyond a million pixels
};

TEST_F(FarPlaces, ASliderAtThe32BitEdgeDrawsNothingOnTheFace) {
    host.Install();
    ElementCommon* slider = nullptr;
    int index = -1;
    for (const ElementState& element : host.Elements()) {
        if (element.kind == SliderKind) {
            slider = element.record;
            index = element.index;
        }
    }
    ASSERT_NE(slider, nullptr);
    const FarCase cases[] = {
        {std::numeric_limits<int32_t>::max(), 1e9},
        {std::numeric_limits<int32_t>::min(), -1e9},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.at);
        slider->position = {c.at, c.at};
        host.SetVariable(AircraftLongitudeToken, c.value);
        host.SetVariable(PitchAttitudeToken, -c.value);
        host.Update();
        const Canvas canvas = RenderChecked(host, OnlyElement(index));
        EXPECT_TRUE(PixelsWhere(canvas, [&](int x, int y) { return AlphaOf(canvas.Pixel(x, y)) != 0; }).empty());
    }
}

}  // namespace
