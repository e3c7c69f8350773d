#include "host/pe/PeSpans.h"

#include <algorithm>

#include "host/pe/PeBounds.h"

namespace {

// Windows has no write-only pages: a writable section is readable too.
unsigned SectionAccess(uint32_t characteristics) {
    unsigned access = PeNoAccess;
    if ((characteristics & (SectionMemRead | SectionMemWrite)) != 0) {
        access |= PeRead;
    }
    if ((characteristics & SectionMemWrite) != 0) {
        access |= PeWrite;
    }
    if ((characteristics & SectionMemExecute) != 0) {
        access |= PeExecute;
    }
    return access;
}

}  // namespace

std::vector<PeSpan> PeImageSpans(const PeHeaders& headers) {
    const size_t mappedSize = headers.MappedSize();
    std::vector<PeSpan> spans;
    spans.push_back({0, std::min<size_t>(AlignUp(headers.sizeOfHeaders, PePageSize), mappedSize), PeRead});
    for (const PeSection& section : headers.sections) {
        const uint64_t end = std::min<uint64_t>(
            uint64_t{section.virtualAddress} + AlignUp(section.virtualSize, headers.sectionAlignment), mappedSize);
        if (end > section.virtualAddress) {
            spans.push_back({section.virtualAddress, static_cast<size_t>(end - section.virtualAddress),
                             SectionAccess(section.characteristics)});
        }
    }
    return spans;
}

bool PeRangeReadable(const std::vector<PeSpan>& spans, uint64_t rva, uint64_t size) {
    // An empty range still hands out a pointer, which must point at a readable byte.
    const uint64_t end = rva + std::max<uint64_t>(size, 1);
    uint64_t covered = rva;
    for (const PeSpan& span : spans) {
        if (covered >= span.offset && covered < span.offset + span.length) {
            if ((span.access & PeRead) == 0) {
                return false;
            }
            covered = span.offset + span.length;
        }
    }
    return covered >= end;
}
