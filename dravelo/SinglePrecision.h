#pragma once

#include <limits>
#include <type_traits>

#include "frame/IeeeDouble.h"

// Rounds a double to single precision as the hardware does (to nearest, ties
// to even), with the overflow made explicit: C++ leaves the narrowing of a
// value beyond float's range undefined, and host variables can hold anything.
// Values at or beyond the midpoint between the largest float and 2^128 become
// infinities, exactly where round-to-nearest would take them; NaN stays NaN.
// On the x87 unit a conversion left in a register keeps every bit, so the
// single is stored to memory, which rounds it.
constexpr float ToSingle(double value) {
    constexpr double OverflowLimit = 0x1.ffffffp127;
    if (value != value) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value >= OverflowLimit) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -OverflowLimit) {
        return -std::numeric_limits<float>::infinity();
    }
#if IEEE_DOUBLE_ON_X87
    if (!std::is_constant_evaluated()) {
        volatile float stored = static_cast<float>(value);
        return stored;
    }
#endif
    return static_cast<float>(value);
}
