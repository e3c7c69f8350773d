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
    GauMutant mutant{part, range.from + numbers.Below(static_cast<uint32_t>(range.length)), {}};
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

}  // namespace

std::string GauMutant::Describe() const {
    std::string text = part + " " + std::to_string(offset);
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
        FileRange range{0, 0};
        if (part == "headers") {
            range = {0, std::min<size_t>(layout.sizeOfHeaders, file.size())};
        } else {
            for (const FileSection& section : layout.sections) {
                char name[9] = {};
                std::memcpy(name, file.data() + section.headerOffset, 8);
                if (part == name) {
                    range = {section.rawOffset, std::min<size_t>(section.rawSize, file.size() - section.rawOffset)};
                }
            }
        }
        for (int k = 0; k < perPart && range.length > 0; ++k) {
            mutants.push_back(Change(part, range, layout, file, numbers));
        }
    }
    for (int k = 0; k < perPart; ++k) {
        mutants.push_back({"truncated", numbers.Below(static_cast<uint32_t>(file.size())), {}});
    }
    return mutants;
}
