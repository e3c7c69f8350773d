#include "tests/shipped/GauMutants.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/pe/FileLayout.h"

namespace {

// A small generator of our own: the same numbers on every compiler and library.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    uint32_t Below(uint32_t bound) { return bound == 0 ? 0 : Next() % bound; }

private:
    uint64_t state;
};

struct FileRange {
    size_t from;
    size_t length;
};

std::vector<unsigned char> Le32(uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// A damaging change at a place in range: a flipped bit, one or two new bytes,
// or a word that a loader or host would take for a pointer or a size.
GauMutant Change(const std::string& part, FileRange range, const FileLayout& layout, const std::vector<unsigned char>& file,
                 Numbers& numbers) {
    GauMutant mutant{part, range.from, range.from + numbers.Below(static_cast<uint32_t>(range.length)), {}};
    switch (numbers.Below(6)) {
        case 0:
            mutant.bytes = {static_cast<unsigned char>(file[mutant.offset] ^ (1u << numbers.Below(8)))};
            break;
        case 1:
            mutant.bytes = {static_cast<unsigned char>(numbers.Next())};
            break;
        case 2:
            mutant.bytes = {static_cast<unsigned char>(numbers.Next()), static_cast<unsigned char>(numbers.Next())};
            break;
        default: {
            mutant.offset &= ~size_t{3};
            const uint32_t words[] = {0,
                                      0xFFFFFFFFu,
                                      0x1000u * (1 + numbers.Below(8)),
                                      layout.imageBase + numbers.Below(layout.sizeOfImage),
                                      layout.imageBase + (numbers.Below(layout.sizeOfImage) & ~3u),
                                      numbers.Next()};
            mutant.bytes = Le32(words[numbers.Below(std::size(words))]);
            break;
        }
    }
    const size_t end = std::min(file.size(), mutant.offset + mutant.bytes.size());
    mutant.bytes.resize(end - mutant.offset);
    return mutant;
}

constexpr uint32_t LinkageOrdinal = 2;
constexpr size_t HeaderOfLinkage = 24;
constexpr size_t UpdateRoutineOfHeader = 24;

// Where the file holds the address of an export, by ordinal.
size_t ExportSlot(const FileLayout& layout, const std::vector<unsigned char>& file, uint32_t ordinal) {
    const size_t directory = layout.FileOffset(layout.DirectoryRva(0));
    const uint32_t base = GetU32(file, directory + 16);
    const uint32_t functions = GetU32(file, directory + 28);
    return layout.FileOffset(functions + 4 * (ordinal - base));
}

// Changes that once brought the host down, made on purpose: Linkage's export
// moved into code, the bitmaps and the import table, and the update routine
// made an endless loop (jmp $).
FileRange PartRange(const FileLayout& layout, const std::vector<unsigned char>& file, const std::string& part) {
    if (part == "headers") {
        return {0, std::min<size_t>(layout.sizeOfHeaders, file.size())};
    }
    for (const FileSection& section : layout.sections) {
        char name[9] = {};
        std::memcpy(name, file.data() + section.headerOffset, 8);
        if (part == name) {
            return {section.rawOffset, std::min<size_t>(section.rawSize, file.size() - section.rawOffset)};
        }
    }
    return {0, 0};
}

std::vector<GauMutant> KnownMutants(const FileLayout& layout, const std::vector<unsigned char>& file) {
    std::vector<GauMutant> known;
    const size_t exportsStart = PartRange(layout, file, ".edata").from;
    const size_t linkageSlot = ExportSlot(layout, file, LinkageOrdinal);
    for (uint32_t rva : {0x1000u, 0x11D0u, 0x4000u, 0x3008u}) {
        known.push_back({".edata", exportsStart, linkageSlot, Le32(rva)});
    }
    const size_t linkage = layout.FileOffset(GetU32(file, linkageSlot));
    const size_t header = layout.FileOffset(GetU32(file, linkage + HeaderOfLinkage) - layout.imageBase);
    const size_t update = layout.FileOffset(GetU32(file, header + UpdateRoutineOfHeader) - layout.imageBase);
    known.push_back({".text", PartRange(layout, file, ".text").from, update, {0xEB, 0xFE}});
    return known;
}

}  // namespace

std::string GauMutant::Describe() const {
    std::string text = part + " " + std::to_string(offset - partStart);
    if (part != "truncated") {
        text += " ";
        for (unsigned char byte : bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", byte);
            text += hex;
        }
    }
    return text;
}

std::vector<unsigned char> GauMutant::Apply(const std::vector<unsigned char>& original) const {
    if (part == "truncated") {
        return {original.begin(), original.begin() + static_cast<ptrdiff_t>(std::min(offset, original.size()))};
    }
    std::vector<unsigned char> changed = original;
    std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<ptrdiff_t>(offset));
    return changed;
}

std::vector<GauMutant> MakeMutants(const std::vector<unsigned char>& file, const std::vector<std::string>& parts,
                                   int perPart, uint32_t seed) {
    const FileLayout layout(file);
    Numbers numbers(seed);
    std::vector<GauMutant> mutants;
    for (const std::string& part : parts) {
        const FileRange range = PartRange(layout, file, part);
        for (int k = 0; k < perPart && range.length > 0; ++k) {
            mutants.push_back(Change(part, range, layout, file, numbers));
        }
    }
    for (int k = 0; k < perPart; ++k) {
        mutants.push_back({"truncated", 0, numbers.Below(static_cast<uint32_t>(file.size())), {}});
    }
    for (GauMutant& known : KnownMutants(layout, file)) {
        mutants.push_back(std::move(known));
    }
    return mutants;
}
