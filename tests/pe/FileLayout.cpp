/*
 * Reads a PE file's header fields and section table out of a byte vector with little-endian
 * helpers. The constructor follows the pointer at 0x3C to the PE signature, steps past the 20-byte
 * COFF header to the optional header, and records each 40-byte section header; FileOffset and
 * SectionNamed then search that list. The layout keeps a reference to the bytes, so the vector
 * must outlive it.
 */
#include "tests/pe/FileLayout.h"

#include <cstring>
#include <stdexcept>
#include <string>

uint16_t GetU16(const std::vector<unsigned char>& bytes, size_t offset) {
    // Little-endian, low byte first; at() throws std::out_of_range instead of reading past a short
    // vector.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

uint32_t GetU32(const std::vector<unsigned char>& bytes, size_t offset) {
    // Two 16-bit halves, low first: bytes 78 56 34 12 give 0x12345678.
    return GetU16(bytes, offset) | static_cast<uint32_t>(GetU16(bytes, offset + 2)) << 16;
}

void PutU16(std::vector<unsigned char>& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<unsigned char>(value);
    bytes.at(offset + 1) = static_cast<unsigned char>(value >> 8);
}

void PutU32(std::vector<unsigned char>& bytes, size_t offset, uint32_t value) {
    PutU16(bytes, offset, static_cast<uint16_t>(value));
    PutU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

FileLayout::FileLayout(const std::vector<unsigned char>& bytes) : bytes(bytes) {
    peOffset = GetU32(bytes, 0x3C);
    coffOffset = peOffset + 4;
    optionalOffset = coffOffset + 20;
    // The section table follows an optional header whose size is read from the COFF header at +16.
    sectionTableOffset = optionalOffset + GetU16(bytes, coffOffset + 16);
    imageBase = GetU32(bytes, optionalOffset + 28);
    entryPoint = GetU32(bytes, optionalOffset + 16);
    sizeOfImage = GetU32(bytes, optionalOffset + 56);
    sizeOfHeaders = GetU32(bytes, optionalOffset + 60);
    const uint16_t count = GetU16(bytes, coffOffset + 2);
    for (size_t index = 0; index < count; ++index) {
        const size_t header = sectionTableOffset + 40 * index;
        // Fields go in FileSection's order, not the header's: address at +12, virtual size +8, raw
        // offset +20, raw size +16.
        sections.push_back({header, GetU32(bytes, header + 12), GetU32(bytes, header + 8), GetU32(bytes, header + 20),
                            GetU32(bytes, header + 16)});
    }
}

size_t FileLayout::FileOffset(uint32_t rva) const {
    for (const FileSection& section : sections) {
        // Subtracting first avoids overflowing virtualAddress + rawSize; bytes past a section's
        // raw size match nothing.
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
            return section.rawOffset + (rva - section.virtualAddress);
        }
    }
    throw std::out_of_range("no section's raw data holds the RVA");
}

const FileSection& FileLayout::SectionNamed(const char* name) const {
    for (const FileSection& section : sections) {
        // The name opens the header and strncmp stops at 8, so an eight-character name without a
        // NUL still matches.
        if (std::strncmp(reinterpret_cast<const char*>(bytes.data() + section.headerOffset), name, 8) == 0) {
            return section;
        }
    }
    throw std::out_of_range(std::string("no section ") + name);
}
