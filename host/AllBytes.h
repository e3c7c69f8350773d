#pragma once

#include <cstddef>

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
        // The last sixteen bytes are compared whole, overlapping the steps.
        __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)), pattern);
#pragma GCC unroll 16
        for (size_t done = 0; done + 16 <= size; done += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + done));
            same = _mm_and_si128(same, _mm_cmpeq_epi8(chunk, pattern));
        }
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    for (size_t done = 0; done < size; ++done) {
        if (at[done] != value) {
            return false;
        }
    }
    return true;
}
