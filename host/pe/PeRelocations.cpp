#include "host/pe/PeRelocations.h"

#include "host/pe/PeText.h"

namespace {

bool ApplyEntry(const PeImageView& image, uint32_t pageRva, uint16_t entry, uint32_t delta, std::string& error) {
    const uint16_t type = entry >> 12;
    const uint64_t target = uint64_t{pageRva} + (entry & 0xFFF);
    if (type == RelocationAbsolute) {
        return true;
    }
    if (type != RelocationHighLow) {
        error = "unsupported relocation type " + std::to_string(type) + " at RVA " + PeHex(target) + " (only HIGHLOW)";
        return false;
    }
    unsigned char* word = image.At(target, 4);
    if (word == nullptr) {
        error = "malformed: a relocation at RVA " + PeHex(target) + " lies outside the image";
        return false;
    }
    StoreLe32(word, LoadLe32(word) + delta);
    return true;
}

bool ApplyBlock(const PeImageView& image, uint64_t blockRva, uint32_t remaining, uint32_t delta, uint32_t& blockSize,
                std::string& error) {
    const unsigned char* header =
        remaining >= RelocationBlock::Size ? image.At(blockRva, RelocationBlock::Size) : nullptr;
    if (header == nullptr) {
        error = "malformed: the relocation block at RVA " + PeHex(blockRva) + " is cut short";
        return false;
    }
    const RelocationBlock block = RelocationBlock::Read(header);
    if (block.blockSize < RelocationBlock::Size || block.blockSize > remaining || block.blockSize % 2 != 0) {
        error =
            "malformed: the relocation block at RVA " + PeHex(blockRva) + " has a bad size " + PeHex(block.blockSize);
        return false;
    }
    const unsigned char* entries = image.At(blockRva + RelocationBlock::Size, block.blockSize - RelocationBlock::Size);
    for (uint32_t offset = 0; offset < block.blockSize - RelocationBlock::Size; offset += 2) {
        if (!ApplyEntry(image, block.pageRva, LoadLe16(entries + offset), delta, error)) {
            return false;
        }
    }
    blockSize = block.blockSize;
    return true;
}

}  // namespace

bool RelocatePeImage(const PeHeaders& headers, const PeImageView& image, std::string& error) {
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image.Base()));
    const uint32_t delta = base - headers.imageBase;
    const DataDirectory directory = headers.directories[RelocationDirectoryIndex];
    if ((headers.characteristics & FileRelocationsStripped) != 0 || directory.rva == 0) {
        if (delta != 0) {
            error = "unsupported: the image has no base relocations and cannot move from its preferred base " +
                    PeHex(headers.imageBase);
            return false;
        }
        return true;
    }
    uint32_t offset = 0;
    while (offset < directory.size) {
        uint32_t blockSize = 0;
        if (!ApplyBlock(image, uint64_t{directory.rva} + offset, directory.size - offset, delta, blockSize, error)) {
            return false;
        }
        offset += blockSize;
    }
    return true;
}
