#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/pe/PeBounds.h"
#include "host/pe/PeFormat.h"

// The mapped image addressed by relative virtual address, every access checked
// against its size: the tables inside an image may point anywhere.
class PeImageView {
public:
    PeImageView(unsigned char* base, uint32_t size) : base(base), size(size) {}

    unsigned char* Base() const { return base; }
    uint32_t Size() const { return size; }

    // The bytes [rva, rva + length), or null unless they all lie in the image.
    unsigned char* At(uint64_t rva, uint64_t length) const { return Fits(rva, length, size) ? base + rva : nullptr; }

    std::optional<uint32_t> Le32(uint64_t rva) const {
        const unsigned char* bytes = At(rva, 4);
        return bytes ? std::optional<uint32_t>(LoadLe32(bytes)) : std::nullopt;
    }

    // The NUL-terminated text at rva, or nothing if it leaves the image or
    // runs longer than maxLength.
    std::optional<std::string_view> Text(uint32_t rva, size_t maxLength) const {
        if (rva >= size) {
            return std::nullopt;
        }
        const size_t available = size - rva;
        const size_t scan = available < maxLength + 1 ? available : maxLength + 1;
        const void* end = std::memchr(base + rva, 0, scan);
        if (end == nullptr) {
            return std::nullopt;
        }
        return std::string_view(reinterpret_cast<const char*>(base + rva),
                                static_cast<const unsigned char*>(end) - (base + rva));
    }

private:
    unsigned char* base;
    uint32_t size;
};
