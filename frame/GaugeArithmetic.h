#pragma once

#include <cstdint>
#include <type_traits>

#include "frame/IeeeDouble.h"

// The x87 state the gauges compute in, whatever the host left: a 1998-2002
// simulator process often runs with the precision cut to 24 bits by its 3D
// driver, or with another rounding mode. Each routine the host calls that
// does floating-point work runs its body through InGaugeArithmetic, which
// sets 53-bit precision, rounding to nearest and every exception masked, and
// hands the host's control word back on the way out. Built for SSE the
// wrapper only calls the body.
//
// The body must be a separate routine declared GAUGE_ARITHMETIC: the compiler
// knows nothing of the control word, and only a call it cannot see through
// keeps the body's arithmetic between the two control-word loads.

#if IEEE_DOUBLE_ON_X87

#define GAUGE_ARITHMETIC __attribute__((noipa))

namespace GaugeFpu {

// Exceptions masked (bits 0-5), 53-bit precision (bits 8-9 = 2), to nearest (bits 10-11 = 0).
inline constexpr uint16_t GaugeControlWord = 0x027F;
inline constexpr uint16_t ExceptionMasks = 0x003F;

inline uint16_t Enter() {
    uint16_t host;
    asm volatile("fnstcw %0" : "=m"(host) : : "memory");
    const uint16_t gauge = GaugeControlWord;
    asm volatile("fldcw %0" : : "m"(gauge) : "memory");
    return host;
}

// A host that unmasked an exception would take it at its next x87
// instruction for a flag the gauge raised (every rounding raises one), so
// the flags are cleared for such a host.
inline void Leave(uint16_t host) {
    if ((host & ExceptionMasks) != ExceptionMasks) {
        asm volatile("fnclex" : : : "memory");
    }
    asm volatile("fldcw %0" : : "m"(host) : "memory");
}

}  // namespace GaugeFpu

template <typename Result, typename... Parameters, typename... Arguments>
inline Result InGaugeArithmetic(Result (*body)(Parameters...), Arguments... arguments) {
    const uint16_t host = GaugeFpu::Enter();
    if constexpr (std::is_void_v<Result>) {
        body(arguments...);
        GaugeFpu::Leave(host);
    } else {
        const Result result = body(arguments...);
        GaugeFpu::Leave(host);
        return result;
    }
}

#else

#define GAUGE_ARITHMETIC

template <typename Result, typename... Parameters, typename... Arguments>
inline Result InGaugeArithmetic(Result (*body)(Parameters...), Arguments... arguments) {
    return body(arguments...);
}

#endif
