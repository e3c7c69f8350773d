#pragma once

#include <limits>

// Rounds a double to single precision as the hardware does (to nearest, ties
// to even), with the overflow made explicit: C++ leaves the narrowing of a
// value beyond float's range undefined, and host variables can hold anything.
// Values at or beyond the midpoint between the largest float and 2^128 become
// infinities, exactly where round-to-nearest would take them; NaN stays NaN.
constexpr float ToSingle(double value) {
    constexpr double overflowLimit = 0x1.ffffffp127;
    if (value != value) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value >= overflowLimit) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -overflowLimit) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
