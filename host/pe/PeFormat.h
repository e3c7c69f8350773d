#pragma once

#include <cstddef>
#include <cstdint>

// The PE/COFF records the loader reads. Files and buffers come at any
// alignment, so every record is decoded field by field from little-endian
// bytes; the caller checks first that the record's bytes are all there.

inline uint16_t LoadLe16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t LoadLe32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void StoreLe32(unsigned char* bytes, uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

inline constexpr uint16_t DosSignature = 0x5A4D;     // "MZ"
inline constexpr uint32_t PeSignature = 0x00004550;  // "PE\0\0"
inline constexpr uint16_t MachineI386 = 0x14C;
inline constexpr uint16_t Pe32Magic = 0x10B;
inline constexpr uint16_t Pe32PlusMagic = 0x20B;

inline constexpr uint16_t FileRelocationsStripped = 0x0001;
inline constexpr uint16_t FileExecutableImage = 0x0002;
inline constexpr uint16_t FileDll = 0x2000;

inline constexpr uint32_t SectionMemExecute = 0x20000000;
inline constexpr uint32_t SectionMemRead = 0x40000000;
inline constexpr uint32_t SectionMemWrite = 0x80000000;

inline constexpr uint16_t RelocationAbsolute = 0;
inline constexpr uint16_t RelocationHighLow = 3;

inline constexpr uint32_t ImportByOrdinalFlag = 0x80000000;
inline constexpr uint32_t ResourceHighBit = 0x80000000;  // a named entry, or a subdirectory

enum PeDirectoryIndex : size_t {
    ExportDirectoryIndex = 0,
    ImportDirectoryIndex = 1,
    ResourceDirectoryIndex = 2,
    SecurityDirectoryIndex = 4,  // a file offset, not an address in the image
    RelocationDirectoryIndex = 5,
    TlsDirectoryIndex = 9,
    ImportAddressTableIndex = 12,
    DirectoryCount = 16,
};

struct DosHeader {
    static constexpr size_t Size = 64;
    uint16_t magic;
    uint32_t peHeaderOffset;  // e_lfanew

    static DosHeader Read(const unsigned char* bytes) { return {LoadLe16(bytes), LoadLe32(bytes + 60)}; }
};

// The COFF file header, after the "PE\0\0" signature.
struct CoffHeader {
    static constexpr size_t Size = 20;
    uint16_t machine;
    uint16_t numberOfSections;
    uint16_t sizeOfOptionalHeader;
    uint16_t characteristics;

    static CoffHeader Read(const unsigned char* bytes) {
        return {LoadLe16(bytes), LoadLe16(bytes + 2), LoadLe16(bytes + 16), LoadLe16(bytes + 18)};
    }
};

// The PE32 optional header up to its data directories.
struct OptionalHeader32 {
    static constexpr size_t FixedSize = 96;
    uint16_t magic;
    uint32_t addressOfEntryPoint;
    uint32_t imageBase;
    uint32_t sectionAlignment;
    uint32_t fileAlignment;
    uint32_t sizeOfImage;
    uint32_t sizeOfHeaders;
    uint32_t numberOfRvaAndSizes;

    static OptionalHeader32 Read(const unsigned char* bytes) {
        return {LoadLe16(bytes),      LoadLe32(bytes + 16), LoadLe32(bytes + 28), LoadLe32(bytes + 32),
                LoadLe32(bytes + 36), LoadLe32(bytes + 56), LoadLe32(bytes + 60), LoadLe32(bytes + 92)};
    }
};

struct DataDirectory {
    static constexpr size_t Size = 8;
    uint32_t rva = 0;
    uint32_t size = 0;

    static DataDirectory Read(const unsigned char* bytes) { return {LoadLe32(bytes), LoadLe32(bytes + 4)}; }
};

struct SectionHeader {
    static constexpr size_t Size = 40;
    static constexpr size_t NameSize = 8;
    const unsigned char* name;  // NameSize bytes, NUL-padded
    uint32_t virtualSize;
    uint32_t virtualAddress;
    uint32_t sizeOfRawData;
    uint32_t pointerToRawData;
    uint32_t characteristics;

    static SectionHeader Read(const unsigned char* bytes) {
        return {bytes,
                LoadLe32(bytes + 8),
                LoadLe32(bytes + 12),
                LoadLe32(bytes + 16),
                LoadLe32(bytes + 20),
                LoadLe32(bytes + 36)};
    }
};

struct ExportDirectory {
    static constexpr size_t Size = 40;
    uint32_t ordinalBase;
    uint32_t numberOfFunctions;
    uint32_t numberOfNames;
    uint32_t addressOfFunctions;
    uint32_t addressOfNames;
    uint32_t addressOfNameOrdinals;

    static ExportDirectory Read(const unsigned char* bytes) {
        return {LoadLe32(bytes + 16), LoadLe32(bytes + 20), LoadLe32(bytes + 24),
                LoadLe32(bytes + 28), LoadLe32(bytes + 32), LoadLe32(bytes + 36)};
    }
};

struct ImportDescriptor {
    static constexpr size_t Size = 20;
    uint32_t originalFirstThunk;  // the lookup table; 0 when the address table doubles as it
    uint32_t name;
    uint32_t firstThunk;  // the address table the loader fills

    static ImportDescriptor Read(const unsigned char* bytes) {
        return {LoadLe32(bytes), LoadLe32(bytes + 12), LoadLe32(bytes + 16)};
    }
};

struct RelocationBlock {
    static constexpr size_t Size = 8;
    uint32_t pageRva;
    uint32_t blockSize;  // with this header

    static RelocationBlock Read(const unsigned char* bytes) { return {LoadLe32(bytes), LoadLe32(bytes + 4)}; }
};

struct ResourceDirectoryTable {
    static constexpr size_t Size = 16;
    uint16_t numberOfNamedEntries;
    uint16_t numberOfIdEntries;

    static ResourceDirectoryTable Read(const unsigned char* bytes) {
        return {LoadLe16(bytes + 12), LoadLe16(bytes + 14)};
    }
};

struct ResourceDirectoryEntry {
    static constexpr size_t Size = 8;
    uint32_t nameOrId;      // high bit: offset of a name string, else a numeric id
    uint32_t offsetToData;  // high bit: offset of a subdirectory, else of a data entry

    static ResourceDirectoryEntry Read(const unsigned char* bytes) { return {LoadLe32(bytes), LoadLe32(bytes + 4)}; }
};

struct ResourceDataEntry {
    static constexpr size_t Size = 16;
    uint32_t dataRva;  // an address in the image, unlike the directory's offsets
    uint32_t size;

    static ResourceDataEntry Read(const unsigned char* bytes) { return {LoadLe32(bytes), LoadLe32(bytes + 4)}; }
};
