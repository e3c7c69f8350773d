#pragma once

#include <cstdint>
#include <vector>

// A face's premultiplied ARGB pixels resampled, scaled and offset, with a
// separable convolution kernel as Pixman makes it
// (pixman_filter_create_separable_convolution): the same sums, rounded the
// same way, as Pixman's own affine fetch with no repeat, so each pixel is
// Pixman's to the bit. Pixman's generic loop checks every tap against the
// picture's edges; this one checks each row and column once.
struct ResampleKernel {
    std::vector<int32_t> params;  // Pixman's layout: widths, phase bits, then the x and y phases
    int32_t matrix[2][3] = {};    // the destination-to-source transform's top rows, 16.16
};

struct PixelImage {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
};

// Cairo's "good" kernel for a face placed at (left, top) and scaled, as
// Pixman makes it: a box as wide as the scale shrinks, plain bilinear above
// three quarters. The transform is fixed by the placement alone.
ResampleKernel GoodKernel(double left, double top, double scaleX, double scaleY);

// The destination area [x0, x1) x [y0, y1) drawn from the source.
void ResampleArea(const ResampleKernel& kernel, const PixelImage& source, const PixelImage& destination, int x0,
                  int y0, int x1, int y1);
