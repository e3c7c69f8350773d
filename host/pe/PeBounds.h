#pragma once

#include <cstdint>

// Range checks on 32-bit offsets and sizes read from an image, done in 64 bits
// so that no sum of two fields can wrap.

// Whether [offset, offset + length) lies within [0, limit).
inline bool Fits(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// value rounded up to a multiple of alignment (a power of two).
inline uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

inline bool IsPowerOfTwo(uint64_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}
