#include "host/render/FaceResample.h"

#include <pixman.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Source pixels a destination pixel averages across one axis, and the
// kernel's phases, as many as Cairo gives it.
double FilterWidth(double scale) {
    const double width = 1.0 / scale;
    return width < 1.0 / 0.75 ? 1.0 : std::min(width, 16.0);
}

int SubsampleBits(double width) {
    int bits = 0;
    while (width * (1 << bits) <= 128.0) {
        ++bits;
    }
    return bits;
}

// The transform of a pixel's middle, as pixman_transform_point_3d rounds it.
int32_t TransformedMiddle(const int32_t row[3], int coordinate, bool isX) {
    const int64_t middle = (static_cast<int64_t>(coordinate) << 16) + 0x8000;
    const int64_t along = isX ? middle : 0;
    const int64_t across = isX ? 0 : middle;
    const int64_t whole = static_cast<int64_t>(row[0]) * (along >> 16) + static_cast<int64_t>(row[1]) * (across >> 16) +
                          row[2];
    const int64_t part = static_cast<int64_t>(row[0]) * (along & 0xFFFF) +
                         static_cast<int64_t>(row[1]) * (across & 0xFFFF);
    return static_cast<int32_t>(whole + ((part + 0x8000) >> 16));
}

// A pixel's four channels side by side, and the sums of them: the compiler
// makes one vector operation of each, where the machine has vectors. The
// sums stay within 32 bits (255 times kernel weights that add up to one).
typedef int32_t Channels __attribute__((vector_size(16)));
typedef uint8_t ChannelBytes __attribute__((vector_size(16)));

Channels Spread(uint32_t pixel) {
#if defined(__wasm_simd128__)
    // One byte shuffle.
    const ChannelBytes bytes = reinterpret_cast<ChannelBytes>(Channels{static_cast<int32_t>(pixel), 0, 0, 0});
    const ChannelBytes zero{};
    return reinterpret_cast<Channels>(
        __builtin_shufflevector(bytes, zero, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16));
#else
    const auto value = static_cast<int32_t>(pixel);
    return Channels{value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF, static_cast<int32_t>(pixel >> 24)};
#endif
}

uint32_t Packed(Channels totals) {
    const Channels rounded = (totals + 0x8000) >> 16;
    uint32_t pixel = 0;
    for (int channel = 3; channel >= 0; --channel) {
        pixel = pixel << 8 | static_cast<uint32_t>(std::clamp(rounded[channel], 0, 0xFF));
    }
    return pixel;
}

}  // namespace

void ResampleArea(const ResampleKernel& kernel, const PixelImage& source, const PixelImage& destination, int x0,
                  int y0, int x1, int y1) {
    const int32_t* params = kernel.params.data();
    const int cwidth = params[0] >> 16;
    const int cheight = params[1] >> 16;
    const int xOff = ((cwidth << 16) - 0x10000) >> 1;
    const int yOff = ((cheight << 16) - 0x10000) >> 1;
    const int xPhaseBits = params[2] >> 16;
    const int yPhaseBits = params[3] >> 16;
    const int xShift = 16 - xPhaseBits;
    const int yShift = 16 - yPhaseBits;
    const int32_t* xPhases = params + 4;
    const int32_t* yPhases = params + 4 + (1 << xPhaseBits) * cwidth;
    const int32_t ux = kernel.matrix[0][0];
    for (int y = y0; y < y1; ++y) {
        // Scale and offset only: the source row is the same along the whole row.
        int32_t vy = TransformedMiddle(kernel.matrix[1], y, false);
        vy = ((vy >> yShift) << yShift) + ((1 << yShift) >> 1);
        const int32_t* fy = yPhases + ((vy & 0xFFFF) >> yShift) * cheight;
        const int top = (vy - 1 - yOff) >> 16;
        const int firstRow = std::max(top, 0) - top;
        const int endRow = std::min(top + cheight, source.height) - top;
        uint32_t* out = destination.pixels + static_cast<int64_t>(y) * destination.stride;
        int32_t vx = TransformedMiddle(kernel.matrix[0], x0, true);
        for (int x = x0; x < x1; ++x, vx += ux) {
            const int32_t px = ((vx >> xShift) << xShift) + ((1 << xShift) >> 1);
            const int32_t* fx = xPhases + ((px & 0xFFFF) >> xShift) * cwidth;
            const int left = (px - 1 - xOff) >> 16;
            const int firstColumn = std::max(left, 0) - left;
            const int endColumn = std::min(left + cwidth, source.width) - left;
            Channels totals{};
            for (int i = firstRow; i < endRow; ++i) {
                if (fy[i] == 0) {
                    continue;
                }
                const uint32_t* row = source.pixels + static_cast<int64_t>(top + i) * source.stride;
                for (int j = firstColumn; j < endColumn; ++j) {
                    if (fx[j] == 0) {
                        continue;
                    }
                    const auto f = static_cast<int32_t>((static_cast<int64_t>(fx[j]) * fy[i] + 0x8000) >> 16);
                    totals += Spread(row[left + j]) * f;
                }
            }
            out[x] = Packed(totals);
        }
    }
}

ResampleKernel GoodKernel(double left, double top, double scaleX, double scaleY) {
    ResampleKernel kernel;
    kernel.matrix[0][0] = pixman_double_to_fixed(1.0 / scaleX);
    kernel.matrix[0][2] = pixman_double_to_fixed(-left / scaleX);
    kernel.matrix[1][1] = pixman_double_to_fixed(1.0 / scaleY);
    kernel.matrix[1][2] = pixman_double_to_fixed(-top / scaleY);
    const double widthX = FilterWidth(scaleX);
    const double widthY = FilterWidth(scaleY);
    int count = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(widthX), pixman_double_to_fixed(widthY), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, SubsampleBits(widthX), SubsampleBits(widthY));
    kernel.params.assign(params, params + count);
    std::free(params);
    return kernel;
}
