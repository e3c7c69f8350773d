#pragma once

#include <cstdint>

// Arithmetic on the block's fields, the loop's commands and the instruments'
// limits. Any module of the process may write any int32 into the block and the
// host may hand over any double, so nothing here may overflow or convert out
// of range.

inline constexpr int32_t SensitivityOff = -24;
inline constexpr int32_t CommandLimit = 16384;

// A setting in half degrees as whole degrees, truncated toward zero; a
// division by 2 cannot overflow.
constexpr int32_t IntegerHalf(int32_t halfDegrees) {
    return halfDegrees / 2;
}

// Gain of a channel: sensitivity + 24, in double so that it is exact for every
// int32.
constexpr double ChannelFactor(int32_t sensitivity) {
    return static_cast<double>(sensitivity) + 24.0;
}

// Truncation toward zero that saturates instead of overflowing: NaN gives 0,
// values beyond the int32 range give its nearest end.
constexpr int32_t TruncateToInt32(double value) {
    if (value != value) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return INT32_MAX;
    }
    if (value <= -2147483649.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// v held within [lower, upper]; NaN passes through as NaN.
constexpr double Clamp(double value, double lower, double upper) {
    if (value < lower) {
        return lower;
    }
    if (value > upper) {
        return upper;
    }
    return value;
}

constexpr int32_t ClampCommand(int32_t command) {
    if (command < -CommandLimit) {
        return -CommandLimit;
    }
    if (command > CommandLimit) {
        return CommandLimit;
    }
    return command;
}
