/*
 * Parses and checks the headers of a 32-bit PE DLL from its file bytes into PeHeaders.
 * ReadPeHeaders follows the file's layout in order: the DOS header leads to the PE signature and
 * COFF header, then the optional header, the data directories, the section table and finally the
 * entry point. Each step checks bounds in 64 bits before the next one reads further. Only i386
 * PE32 DLLs with power-of-two alignments, an image within PeMaxImageSize, sections in ascending,
 * aligned, non-overlapping order and no TLS directory pass. Each failure writes a message to error
 * and returns false.
 */
#include "host/pe/PeFile.h"

#include "host/pe/PeBounds.h"
#include "host/pe/PeText.h"

namespace {

constexpr uint16_t MaxSections = 96;
constexpr uint32_t MinFileAlignment = 512;
constexpr uint32_t MaxFileAlignment = 65536;

// Names follow the order of the data directory slots, so an index names its directory in error
// messages; callers pass an index below DirectoryCount.
const char* DirectoryName(size_t index) {
    static constexpr const char* names[DirectoryCount] = {
        "export",
        "import",
        "resource",
        "exception",
        "security",
        "relocation",
        "debug",
        "architecture",
        "global pointer",
        "TLS",
        "load configuration",
        "bound import",
        "import address table",
        "delay import",
        "CLR runtime",
        "reserved",
    };
    return names[index];
}

// A section name fills up to NameSize bytes and need not end in a NUL, so the scan stops at
// whichever comes first; the result is passed through PePrintable before it goes into messages.
std::string SectionName(const unsigned char* name) {
    size_t length = 0;
    while (length < SectionHeader::NameSize && name[length] != 0) {
        ++length;
    }
    return PePrintable(std::string_view(reinterpret_cast<const char*>(name), length));
}

// The offset of the COFF header, after the DOS header and the PE signature.
bool FindCoffHeader(const unsigned char* bytes, size_t size, uint32_t& coffOffset, std::string& error) {
    if (size < DosHeader::Size) {
        error = "not a PE image: " + std::to_string(size) + " bytes is too short for a DOS header";
        return false;
    }
    const DosHeader dos = DosHeader::Read(bytes);
    if (dos.magic != DosSignature) {
        error = "not a PE image: no MZ signature";
        return false;
    }
    // Fits works in 64 bits, so an offset near 4 GiB cannot wrap past the check; the room needed
    // is the 4-byte signature plus the COFF header.
    if (!Fits(dos.peHeaderOffset, 4 + CoffHeader::Size, size)) {
        error = "truncated or malformed: the PE header offset " + PeHex(dos.peHeaderOffset) +
                " leaves no room for the PE headers in a file of " + std::to_string(size) + " bytes";
        return false;
    }
    if (LoadLe32(bytes + dos.peHeaderOffset) != PeSignature) {
        error = "not a PE image: no PE signature at offset " + PeHex(dos.peHeaderOffset);
        return false;
    }
    coffOffset = dos.peHeaderOffset + 4;
    return true;
}

bool CheckCoffHeader(const CoffHeader& coff, std::string& error) {
    if (coff.machine != MachineI386) {
        error = "unsupported machine " + PeHex(coff.machine) + ": only i386 (0x14C) images load";
        return false;
    }
    // Zero sections are refused as well as more than 96.
    if (coff.numberOfSections == 0 || coff.numberOfSections > MaxSections) {
        error = "malformed: " + std::to_string(coff.numberOfSections) + " sections (1 to 96 expected)";
        return false;
    }
    if ((coff.characteristics & FileExecutableImage) == 0) {
        error = "not an image: the file header does not mark it executable (an object file?)";
        return false;
    }
    // Both flags are required: an executable image, and one marked as a DLL.
    if ((coff.characteristics & FileDll) == 0) {
        error = "not a DLL: the file header has no DLL flag";
        return false;
    }
    return true;
}

bool CheckOptionalHeader(const OptionalHeader32& optional, uint16_t optionalSize, std::string& error) {
    if (optional.magic == Pe32PlusMagic) {
        error = "unsupported PE32+ (64-bit) image: only PE32 images load";
        return false;
    }
    if (optional.magic != Pe32Magic) {
        error = "malformed: unknown optional header magic " + PeHex(optional.magic);
        return false;
    }
    // The directory count is capped first, so the product stays small; optionalSize must then
    // cover the fixed part plus every declared directory entry.
    if (optional.numberOfRvaAndSizes > DirectoryCount ||
        optionalSize < OptionalHeader32::FixedSize + optional.numberOfRvaAndSizes * DataDirectory::Size) {
        error = "malformed: an optional header of " + std::to_string(optionalSize) + " bytes with " +
                std::to_string(optional.numberOfRvaAndSizes) + " data directories";
        return false;
    }
    // For example 0x3000 is a multiple of the page but not a power of two, so it is refused.
    if (optional.sectionAlignment % PePageSize != 0 || !IsPowerOfTwo(optional.sectionAlignment)) {
        error = "unsupported section alignment " + PeHex(optional.sectionAlignment) +
                ": it must be a power of two and a multiple of the 4096-byte page";
        return false;
    }
    if (!IsPowerOfTwo(optional.fileAlignment) || optional.fileAlignment < MinFileAlignment ||
        optional.fileAlignment > MaxFileAlignment || optional.fileAlignment > optional.sectionAlignment) {
        error = "malformed: file alignment " + PeHex(optional.fileAlignment) +
                " is not a power of two from 512 to 64 KiB and at most the section alignment";
        return false;
    }
    if (optional.sizeOfImage == 0 || optional.sizeOfImage > PeMaxImageSize) {
        error = "unsupported SizeOfImage " + PeHex(optional.sizeOfImage) + ": it must be from 1 byte to 64 MiB";
        return false;
    }
    // The end is summed in 64 bits: base 0xFFFF0000 with an image of 0x20000 ends at 0x100010000,
    // past 4 GiB, and is refused.
    if (optional.imageBase % PePageSize != 0 || uint64_t{optional.imageBase} + optional.sizeOfImage > uint64_t{1}
                                                                                                          << 32) {
        error = "malformed: preferred base " + PeHex(optional.imageBase) +
                " is not page-aligned or leaves no room for the image below 4 GiB";
        return false;
    }
    return true;
}

// The directories read here are checked against headers.sizeOfImage, which ReadPeHeaders sets
// before calling.
bool ReadDirectories(const unsigned char* table, uint32_t count, PeHeaders& headers, std::string& error) {
    for (size_t index = 0; index < count; ++index) {
        const DataDirectory directory = DataDirectory::Read(table + index * DataDirectory::Size);
        // Directories with RVA 0, and the security directory, are left zero in headers.
        if (index == SecurityDirectoryIndex || directory.rva == 0) {
            continue;
        }
        if (!Fits(directory.rva, directory.size, headers.sizeOfImage)) {
            error = std::string("malformed: the ") + DirectoryName(index) + " directory (" +
                    std::to_string(directory.size) + " bytes at RVA " + PeHex(directory.rva) +
                    ") lies outside the image (" + PeHex(headers.sizeOfImage) + " bytes)";
            return false;
        }
        headers.directories[index] = directory;
    }
    // Checked after the loop, so a TLS slot beyond the declared count stays zero and passes.
    if (headers.directories[TlsDirectoryIndex].rva != 0) {
        error = "unsupported: the image has a TLS directory (thread-local data or TLS callbacks)";
        return false;
    }
    return true;
}

bool ReadSection(const SectionHeader& header, size_t fileSize, uint64_t firstFreeRva, PeHeaders& headers,
                 std::string& error) {
    // A virtual size of 0 falls back to the raw size; copySize is set once the checks pass.
    PeSection section{SectionName(header.name),
                      header.virtualAddress,
                      header.virtualSize != 0 ? header.virtualSize : header.sizeOfRawData,
                      header.pointerToRawData,
                      0,
                      header.characteristics};
    const std::string which = "section '" + section.name + "'";
    // firstFreeRva enforces both ascending order and no overlap with the headers or the section
    // before.
    if (section.virtualAddress % headers.sectionAlignment != 0 || section.virtualAddress < firstFreeRva) {
        error = "malformed: " + which + " at RVA " + PeHex(section.virtualAddress) +
                " is misaligned, overlaps the headers or an earlier section, or is out of order";
        return false;
    }
    if (!Fits(section.virtualAddress, section.virtualSize, headers.sizeOfImage)) {
        error = "malformed: " + which + " (" + PeHex(section.virtualSize) + " bytes at RVA " +
                PeHex(section.virtualAddress) + ") runs past the end of the image (" + PeHex(headers.sizeOfImage) +
                " bytes)";
        return false;
    }
    // A raw size of 0 means the section has no file data, so its pointer is not checked.
    if (header.sizeOfRawData != 0 && !Fits(header.pointerToRawData, header.sizeOfRawData, fileSize)) {
        error = "truncated or malformed: " + which + "'s raw data (" + std::to_string(header.sizeOfRawData) +
                " bytes at offset " + PeHex(header.pointerToRawData) + ") runs past the end of the file (" +
                std::to_string(fileSize) + " bytes)";
        return false;
    }
    // Only the smaller of the raw and virtual sizes comes from the file: raw 0x400 with virtual
    // 0x234 copies 0x234 bytes.
    section.copySize = header.sizeOfRawData < section.virtualSize ? header.sizeOfRawData : section.virtualSize;
    headers.sections.push_back(std::move(section));
    return true;
}

bool ReadSections(const unsigned char* table, uint16_t count, size_t fileSize, PeHeaders& headers, std::string& error) {
    // The first section may not start before the headers rounded up to a page: SizeOfHeaders 0x400
    // gives 0x1000.
    uint64_t firstFreeRva = AlignUp(headers.sizeOfHeaders, PePageSize);
    for (uint16_t index = 0; index < count; ++index) {
        const SectionHeader header = SectionHeader::Read(table + size_t{index} * SectionHeader::Size);
        if (!ReadSection(header, fileSize, firstFreeRva, headers, error)) {
            return false;
        }
        const PeSection& section = headers.sections.back();
        // The next section must start after this one rounded up to the section alignment: 0x1234
        // bytes at 0x1000 with alignment 0x1000 make 0x3000 the next free RVA.
        firstFreeRva = section.virtualAddress + AlignUp(section.virtualSize, headers.sectionAlignment);
    }
    return true;
}

bool CheckEntryPoint(const PeHeaders& headers, std::string& error) {
    // An entry point of 0 means none, and is accepted.
    if (headers.entryPoint == 0) {
        return true;
    }
    for (const PeSection& section : headers.sections) {
        // Written as a subtraction, so that adding the section size cannot overflow.
        if (headers.entryPoint >= section.virtualAddress &&
            headers.entryPoint - section.virtualAddress < section.virtualSize &&
            (section.characteristics & SectionMemExecute) != 0) {
            return true;
        }
    }
    error = "malformed: the entry point " + PeHex(headers.entryPoint) + " is not in an executable section";
    return false;
}

}  // namespace

bool ReadPeHeaders(const unsigned char* bytes, size_t size, PeHeaders& headers, std::string& error) {
    uint32_t coffOffset = 0;
    if (!FindCoffHeader(bytes, size, coffOffset, error)) {
        return false;
    }
    const CoffHeader coff = CoffHeader::Read(bytes + coffOffset);
    if (!CheckCoffHeader(coff, error)) {
        return false;
    }
    // Offsets are kept in 64 bits so that a large COFF offset plus the header sizes cannot wrap.
    const uint64_t optionalOffset = uint64_t{coffOffset} + CoffHeader::Size;
    const uint64_t sectionTableOffset = optionalOffset + coff.sizeOfOptionalHeader;
    const uint64_t headersEnd = sectionTableOffset + uint64_t{coff.numberOfSections} * SectionHeader::Size;
    // This runs before the optional header is read, so OptionalHeader32::Read and the section
    // table stay inside the file; the size must at least hold the fixed part.
    if (coff.sizeOfOptionalHeader < OptionalHeader32::FixedSize || headersEnd > size) {
        error = "truncated or malformed: the optional header (" + std::to_string(coff.sizeOfOptionalHeader) +
                " bytes) and " + std::to_string(coff.numberOfSections) + " section headers need " +
                std::to_string(headersEnd) + " bytes of a file of " + std::to_string(size);
        return false;
    }
    const OptionalHeader32 optional = OptionalHeader32::Read(bytes + optionalOffset);
    if (!CheckOptionalHeader(optional, coff.sizeOfOptionalHeader, error)) {
        return false;
    }
    // SizeOfHeaders must reach past the section table and still lie within both the file and the
    // image.
    if (optional.sizeOfHeaders < headersEnd || optional.sizeOfHeaders > size ||
        optional.sizeOfHeaders > optional.sizeOfImage) {
        error = "malformed: SizeOfHeaders " + PeHex(optional.sizeOfHeaders) +
                " does not cover the section table or lies beyond the file or the image";
        return false;
    }
    // headers is reset only here, so a failure above leaves the caller's headers untouched.
    headers = PeHeaders{};
    headers.characteristics = coff.characteristics;
    headers.imageBase = optional.imageBase;
    headers.entryPoint = optional.addressOfEntryPoint;
    headers.sectionAlignment = optional.sectionAlignment;
    headers.sizeOfImage = optional.sizeOfImage;
    headers.sizeOfHeaders = optional.sizeOfHeaders;
    // The order matters: directories are checked against sizeOfImage, sections need
    // sectionAlignment and sizeOfHeaders, and the entry point check needs the sections read; the
    // directory table starts right after the optional header's fixed part.
    return ReadDirectories(bytes + optionalOffset + OptionalHeader32::FixedSize, optional.numberOfRvaAndSizes, headers,
                           error) &&
           ReadSections(bytes + sectionTableOffset, coff.numberOfSections, size, headers, error) &&
           CheckEntryPoint(headers, error);
}
