#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/pe/PeFormat.h"

inline constexpr uint32_t PePageSize = 4096;
inline constexpr uint32_t PeMaxImageSize = 64u << 20;

struct PeSection {
    std::string name;  // for messages
    uint32_t virtualAddress;
    uint32_t virtualSize;  // bytes it spans in the image, before alignment
    uint32_t rawOffset;
    uint32_t copySize;  // bytes copied from the file: its raw data, clipped to virtualSize
    uint32_t characteristics;
};

// What the headers of a checked file say about its image. Every section lies
// in the image and in the file, in ascending order without overlap, and every
// data directory lies in the image.
struct PeHeaders {
    uint16_t characteristics = 0;
    uint32_t imageBase = 0;
    uint32_t entryPoint = 0;  // 0: none
    uint32_t sectionAlignment = 0;
    uint32_t sizeOfImage = 0;
    uint32_t sizeOfHeaders = 0;
    std::array<DataDirectory, DirectoryCount> directories{};  // {0, 0} where absent
    std::vector<PeSection> sections;

    // The image's size in whole pages, as it is mapped.
    size_t MappedSize() const { return (static_cast<size_t>(sizeOfImage) + PePageSize - 1) & ~size_t{PePageSize - 1}; }
};

// Reads the headers of a 32-bit x86 DLL and checks them against the file and
// the image they describe; false with a one-line reason otherwise.
bool ReadPeHeaders(const unsigned char* bytes, size_t size, PeHeaders& headers, std::string& error);
