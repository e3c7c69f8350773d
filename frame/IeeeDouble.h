#pragma once

// Double arithmetic that rounds every step as IEEE 754 double precision does,
// on whichever unit the target computes with.
//
// SSE (the native builds) does that by itself. The shipped DLL computes on
// the x87 unit, so that it runs on the Pentium-class CPUs of its time; there
// the gauge's entry routines set 53-bit precision and rounding to nearest
// (frame/GaugeArithmetic.h), which makes every result carry double's 53 bits,
// but the unit keeps its own 15-bit exponent. Without more care a product
// that overflows double would stay finite until some later step, and a result
// below double's smallest normal would keep bits that double cannot hold, then
// be rounded a second time. So on the x87 unit:
//  - every result is stored to memory as a double at once: overflow becomes
//    infinity there and then, as on SSE;
//  - a product or quotient is taken with one operand scaled down by 2^-15360,
//    the distance between the two formats' smallest normals: the x87 unit
//    then rounds a result that is subnormal in double at the very bit where
//    double would (53-bit precision keeps the low 11 bits of the extended
//    significand clear), and scaling back by 2^15360 is exact.
//  - sums and differences need no scaling: one that falls below double's
//    smallest normal is exact.
// Host values reach the gauges unchecked, so the servo loop and the face
// callbacks compute with this type wherever a result may leave double's range.

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define IEEE_DOUBLE_ON_X87 1
#else
#define IEEE_DOUBLE_ON_X87 0
#endif

struct IeeeDouble {
    double value;

    constexpr IeeeDouble(double v) : value(v) {}  // NOLINT: a plain double reads as one
};

#if IEEE_DOUBLE_ON_X87

namespace IeeeDoubleX87 {

inline constexpr long double DownToExtendedSubnormals = 0x1p-15360L;
inline constexpr long double BackToDouble = 0x1p15360L;

inline double Stored(long double result) {
    volatile double stored = static_cast<double>(result);
    return stored;
}

}  // namespace IeeeDoubleX87

inline IeeeDouble operator+(IeeeDouble a, IeeeDouble b) {
    return IeeeDoubleX87::Stored(static_cast<long double>(a.value) + b.value);
}

inline IeeeDouble operator-(IeeeDouble a, IeeeDouble b) {
    return IeeeDoubleX87::Stored(static_cast<long double>(a.value) - b.value);
}

inline IeeeDouble operator*(IeeeDouble a, IeeeDouble b) {
    using namespace IeeeDoubleX87;
    const long double scaled = static_cast<long double>(a.value) * DownToExtendedSubnormals * b.value;
    return Stored(scaled * BackToDouble);
}

inline IeeeDouble operator/(IeeeDouble a, IeeeDouble b) {
    using namespace IeeeDoubleX87;
    const long double scaled = static_cast<long double>(a.value) * DownToExtendedSubnormals / b.value;
    return Stored(scaled * BackToDouble);
}

#else

constexpr IeeeDouble operator+(IeeeDouble a, IeeeDouble b) {
    return a.value + b.value;
}

constexpr IeeeDouble operator-(IeeeDouble a, IeeeDouble b) {
    return a.value - b.value;
}

constexpr IeeeDouble operator*(IeeeDouble a, IeeeDouble b) {
    return a.value * b.value;
}

constexpr IeeeDouble operator/(IeeeDouble a, IeeeDouble b) {
    return a.value / b.value;
}

#endif

constexpr IeeeDouble operator-(IeeeDouble a) {
    return -a.value;
}
