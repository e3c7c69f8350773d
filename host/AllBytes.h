#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether every byte of [bytes, bytes + size) holds value: the guard's stack
// gap and a text buffer's canary after every call, sixteen bytes a step
// where the processor has SSE2.
inline bool AllBytesAre(const void* bytes, size_t size, unsigned char value) {
    const auto* at = static_cast<const unsigned char*>(bytes);
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
        const auto* chunks = reinterpret_cast<const __m128i*>(at);
        const auto Same = [&](size_t chunk) { return _mm_cmpeq_epi8(_mm_loadu_si128(chunks + chunk), pattern); };
        // The last sixteen bytes are compared whole, overlapping the steps;
        // four chunks a step.
        __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)), pattern);
        const size_t whole = size / 16;
        size_t chunk = 0;
        for (; chunk + 4 <= whole; chunk += 4) {
            same = _mm_and_si128(same, _mm_and_si128(_mm_and_si128(Same(chunk), Same(chunk + 1)),
                                                     _mm_and_si128(Same(chunk + 2), Same(chunk + 3))));
        }
        for (; chunk < whole; ++chunk) {
            same = _mm_and_si128(same, Same(chunk));
        }
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    // A word at a time, then the bytes left.
    uintptr_t word = value;
    for (size_t shift = 8; shift < 8 * sizeof word; shift *= 2) {
        word |= word << shift;
    }
    size_t done = 0;
    for (; done + sizeof word <= size; done += sizeof word) {
        uintptr_t found;
        std::memcpy(&found, at + done, sizeof found);
        if (found != word) {
            return false;
        }
    }
    for (; done < size; ++done) {
        if (at[done] != value) {
            return false;
        }
    }
    return true;
}

// The same for a size known when compiled, every step laid out.
template <size_t Size>
inline bool AllBytesAre(const void* bytes, unsigned char value) {
#if defined(__SSE2__)
    static_assert(Size % 16 == 0);
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
    const auto* chunks = static_cast<const __m128i*>(bytes);
    __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(chunks), pattern);
#pragma GCC unroll 64
    for (size_t chunk = 1; chunk < Size / 16; ++chunk) {
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(chunks + chunk), pattern));
    }
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return AllBytesAre(bytes, Size, value);
#endif
}
