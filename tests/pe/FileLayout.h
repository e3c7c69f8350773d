#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where things are in a well-formed PE file, read the plain way, so that tests
// can find the loaded image's records and corrupt a copy of the file precisely.
uint16_t GetU16(const std::vector<unsigned char>& bytes, size_t offset);
uint32_t GetU32(const std::vector<unsigned char>& bytes, size_t offset);
void PutU16(std::vector<unsigned char>& bytes, size_t offset, uint16_t value);
void PutU32(std::vector<unsigned char>& bytes, size_t offset, uint32_t value);

struct FileSection {
    size_t headerOffset;  // of its 40-byte section header
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawOffset;
    uint32_t rawSize;
};

struct FileLayout {
    explicit FileLayout(const std::vector<unsigned char>& bytes);

    size_t peOffset;  // the "PE\0\0" signature
    size_t coffOffset;
    size_t optionalOffset;
    size_t sectionTableOffset;
    uint32_t imageBase;
    uint32_t entryPoint;
    uint32_t sizeOfImage;
    uint32_t sizeOfHeaders;
    std::vector<FileSection> sections;

    // Offset of the data directory's (RVA, size) pair in the optional header.
    size_t DirectoryField(size_t index) const { return optionalOffset + 96 + 8 * index; }
    uint32_t DirectoryRva(size_t index) const { return GetU32(bytes, DirectoryField(index)); }
    uint32_t DirectorySize(size_t index) const { return GetU32(bytes, DirectoryField(index) + 4); }
    // The file offset of the byte at rva, which lies in a section's raw data.
    size_t FileOffset(uint32_t rva) const;
    const FileSection& SectionNamed(const char* name) const;

private:
    const std::vector<unsigned char>& bytes;
};
