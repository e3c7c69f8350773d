#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/BitmapPainter.h"
#include "art/BmpWriter.h"
#include "art/PaintedImage.h"
#include "art/Palette.h"

// What the tests of the painters share: a bitmap file as bytes, and their own
// reading of it.

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
inline std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Our own reading of the file, independent of the writer: the colour of each
// pixel through the palette, rows top to bottom.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
};

inline Decoded Decode(const Bytes& file) {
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

inline Bytes BmpOf(const RgbImage& image) { return EncodeBmp(QuantiseImage(image)); }
inline Bytes BmpOf(const BitmapPainter& painter) { return BmpOf(PaintImage(painter)); }

inline int ChannelOf(std::uint32_t colour, int channel) { return static_cast<int>(colour >> (16 - 8 * channel) & 0xFF); }

inline std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t nearBlack = 0x010101;
inline constexpr std::uint32_t red = 0xFF0000;
inline constexpr std::uint32_t white = 0xFFFFFF;
