#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/pe/PeFile.h"

enum PeAccess : unsigned {
    PeNoAccess = 0,
    PeRead = 1,
    PeWrite = 2,
    PeExecute = 4,
};

// A page-aligned run of the mapped image with one protection.
struct PeSpan {
    size_t offset;
    size_t length;
    unsigned access;  // PeAccess bits
};

// The image's pages as they are protected, in ascending order: the headers
// read-only, then each section as its characteristics say. Pages outside these
// spans stay inaccessible.
std::vector<PeSpan> PeImageSpans(const PeHeaders& headers);

// Whether every byte of [rva, rva + size) lies in readable spans (for an empty
// range, the byte at rva).
bool PeRangeReadable(const std::vector<PeSpan>& spans, uint64_t rva, uint64_t size);
