#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A painted picture: one 0xRRGGBB value per pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The same picture as a 256-colour bitmap holds it: palette entries
// (0xRRGGBB; entries from paletteSize on are unused and zero) and one index
// per pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};
    int paletteSize = 0;
    std::vector<std::uint8_t> indices;
};
