#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/render/FaceResample.h"

namespace {

struct ResampleCase {
    const char* what;
    int faceWidth;
    int faceHeight;
    double scaleX;
    double scaleY;
    double left;
    double top;
};

class FaceResampleTest : public testing::TestWithParam<ResampleCase> {};

// Pixman's own fetch and ours over the same kernel and transform, from the
// same random face (every byte random, so no channel sum is special), agree
// to the bit in every pixel of areas inside, across and beyond the face's
// edges.
TEST_P(FaceResampleTest, GivesPixmansPixels) {
    const ResampleCase& c = GetParam();
    std::mt19937 random(7);
    std::vector<uint32_t> face(static_cast<size_t>(c.faceWidth) * c.faceHeight);
    for (uint32_t& pixel : face) {
        pixel = random();
    }
    const int width = static_cast<int>(std::ceil(c.left + c.faceWidth * c.scaleX)) + 3;
    const int height = static_cast<int>(std::ceil(c.top + c.faceHeight * c.scaleY)) + 3;
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height, 0x12345678);
    std::vector<uint32_t> actual = expected;

    const ResampleKernel kernel = GoodKernel(c.left, c.top, c.scaleX, c.scaleY);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, c.faceWidth, c.faceHeight, face.data(), c.faceWidth * 4);
    pixman_image_t* destination = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, expected.data(), width * 4);
    pixman_transform_t transform = {{{kernel.matrix[0][0], 0, kernel.matrix[0][2]},
                                     {0, kernel.matrix[1][1], kernel.matrix[1][2]},
                                     {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, kernel.params.data(),
                            static_cast<int>(kernel.params.size()));

    const PixelImage from{face.data(), c.faceWidth, c.faceHeight, c.faceWidth};
    const PixelImage to{actual.data(), width, height, width};
    const int areas[][4] = {{0, 0, width, height}, {1, 2, width / 2, height / 3}, {width / 3, height / 2, width, height}};
    for (const auto& area : areas) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, area[0], area[1], 0, 0, area[0], area[1],
                                 area[2] - area[0], area[3] - area[1]);
        ResampleArea(kernel, from, to, area[0], area[1], area[2], area[3]);
        ASSERT_EQ(expected, actual) << c.what << " in the area from " << area[0] << "," << area[1];
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FaceResampleTest,
    testing::Values(ResampleCase{"the sample panel's autopilot", 787, 429, 416.0 / 787, 226.8 / 429, 1.4, 0.6},
                    ResampleCase{"the sample panel's bearing pointer", 302, 316, 176.0 / 302, 184.0 / 316, 0.3, 0.9},
                    ResampleCase{"the pop-up, above three quarters", 120, 90, 0.76, 0.76, 0.0, 0.0},
                    ResampleCase{"enlarged", 40, 30, 2.3, 1.7, 2.5, 0.25},
                    ResampleCase{"shrunk to a tenth, uneven", 300, 200, 0.1, 0.13, 0.7, 0.2},
                    ResampleCase{"native size", 50, 40, 1.0, 1.0, 0.0, 0.0}),
    [](const testing::TestParamInfo<ResampleCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
