#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The shipped .gau files as ./build leaves them in dist/, with the bitmaps
// painted into them (dist/art/<gauge>/<id>.bmp).
struct ShippedFile {
    const char* gauge;  // the file's name without ".gau"
    const char* testName;
};

inline void PrintTo(const ShippedFile& file, std::ostream* out) {
    *out << file.gauge;
}

inline const ShippedFile ShippedFiles[] = {
    {"dravelo", "Dravelo"},
    {"NQT-KESTOR-TRIAD-2K2-v3s", "Triad"},
};

std::string ShippedPath(const ShippedFile& file);

// The file's bytes, or nothing if it has not been built.
std::optional<std::vector<unsigned char>> ReadShippedFile(const ShippedFile& file);

// The bitmaps painted for the gauge: id -> the .bmp file's bytes.
std::vector<std::pair<uint32_t, std::vector<unsigned char>>> PaintedBitmaps(const ShippedFile& file);
