#pragma once

#include <cstdint>
#include <vector>

#include "art/Image.h"

// The bytes of an 8-bit Windows bitmap file: file header, 40-byte info header,
// 256-entry palette, rows bottom-up padded to 4 bytes. Nothing in it depends
// on when or where it is written.
std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);
