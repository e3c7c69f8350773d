#include "frame/Trigonometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame/IeeeDouble.h"

namespace {

// Minimax polynomials of sine and cosine on [-pi/4, pi/4].
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;

constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// pi/2 in three parts of 33 bits each, so that n * part is exact for the
// quadrant counts used below.
constexpr double TwoOverPi = 6.36619772367581382433e-01;
constexpr double HalfPi1 = 1.57079632673412561417e+00;
constexpr double HalfPi2 = 6.07710050630396597660e-11;
constexpr double HalfPi3 = 2.02226624871116645580e-21;
constexpr double HalfPi3Tail = 8.47842766036889956997e-32;

// Beyond about 2^19 quarter turns the products above are no longer exact;
// up to 2^30 quarter turns pi/2 is taken in five parts of 21 bits instead.
// Still larger angles are first brought into one turn by an exact remainder,
// less accurate but the same on every target.
constexpr double MediumLimit = 8.0e5;
constexpr double LargeLimit = 1.6e9;
constexpr double HalfPiPart1 = 0x1.921fbp+0;
constexpr double HalfPiPart2 = 0x1.5110bp-22;
constexpr double HalfPiPart3 = 0x1.18469p-44;
constexpr double HalfPiPart4 = 0x1.13198p-65;
constexpr double HalfPiPart5 = 0x1.45c06p-86;
constexpr double TwoPi = 6.28318530717958647692e+00;

// x reduced to r = head + tail in [-pi/4, pi/4] and its quadrant.
struct Reduced {
    double head;
    double tail;
    int quadrant;
};

// The nearest whole number, ties to even, for |x| below 2^51: adding and
// taking away 1.5 * 2^52 leaves no fraction bits. Our own, rather than the C
// library's, which on the x87 unit follows whatever rounding mode is set.
double NearestWhole(double x) {
    constexpr double Shift = 0x1.8p52;
    return ((IeeeDouble(x) + Shift) - Shift).value;
}

// x - k * y for the whole number k that leaves the result's magnitude below
// |y|, with the sign of x, exactly (as fmod). x and y finite, |x| >= |y| > 0,
// both normal. Long division of the 53-bit significands, one bit per step.
double ExactRemainder(double x, double y) {
    constexpr uint64_t SignBit = 1ULL << 63;
    constexpr uint64_t HiddenBit = 1ULL << 52;
    constexpr uint64_t FractionMask = HiddenBit - 1;
    uint64_t xBits;
    uint64_t yBits;
    std::memcpy(&xBits, &x, sizeof x);
    std::memcpy(&yBits, &y, sizeof y);
    int exponent = static_cast<int>(xBits >> 52 & 0x7FF);
    const int yExponent = static_cast<int>(yBits >> 52 & 0x7FF);
    uint64_t remainder = (xBits & FractionMask) | HiddenBit;
    const uint64_t divisor = (yBits & FractionMask) | HiddenBit;
    for (; exponent > yExponent; --exponent) {
        if (remainder >= divisor) {
            remainder -= divisor;
        }
        remainder <<= 1;
    }
    if (remainder >= divisor) {
        remainder -= divisor;
    }
    uint64_t resultBits = xBits & SignBit;
    if (remainder != 0) {
        while ((remainder & HiddenBit) == 0) {
            remainder <<= 1;
            --exponent;
        }
        resultBits |= static_cast<uint64_t>(exponent) << 52 | (remainder & FractionMask);
    }
    double result;
    std::memcpy(&result, &resultBits, sizeof result);
    return result;
}

int QuadrantOf(double n) {
    return static_cast<int>(static_cast<int64_t>(n) & 3);
}

Reduced ReduceLarge(double x) {
    const double n = NearestWhole(x * TwoOverPi);
    const double r1 = x - n * HalfPiPart1;
    const double r2 = r1 - n * HalfPiPart2;
    const double r3 = r2 - n * HalfPiPart3;
    const double w = n * HalfPiPart4 + n * HalfPiPart5;
    const double head = r3 - w;
    const double tail = (r3 - head) - w;
    return {head, tail, QuadrantOf(n)};
}

Reduced Reduce(double x) {
    if (std::fabs(x) > LargeLimit) {
        x = ExactRemainder(x, TwoPi);
    } else if (std::fabs(x) > MediumLimit) {
        return ReduceLarge(x);
    }
    const double n = NearestWhole(x * TwoOverPi);
    const double r1 = x - n * HalfPi1;
    const double w1 = n * HalfPi2;
    const double r2 = r1 - w1;
    const double t = r1 - r2 - w1;                   // what the subtraction lost
    const double w2 = n * HalfPi3 - t;
    const double head = r2 - w2;
    const double tail = (r2 - head) - w2 - n * HalfPi3Tail;
    return {head, tail, QuadrantOf(n)};
}

double SineKernel(double x, double tail) {
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x - ((z * (0.5 * tail - v * r) - tail) - v * S1);
}

double CosineKernel(double x, double tail) {
    const double z = x * x;
    const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double halfZ = 0.5 * z;
    const double w = 1.0 - halfZ;
    return w + (((1.0 - w) - halfZ) + (z * r - x * tail));
}

double QuadrantValue(const Reduced& r, int quadrant) {
    switch (quadrant) {
        case 0: return SineKernel(r.head, r.tail);
        case 1: return CosineKernel(r.head, r.tail);
        case 2: return -SineKernel(r.head, r.tail);
        default: return -CosineKernel(r.head, r.tail);
    }
}

}  // namespace

double Sine(double x) {
    if (!std::isfinite(x)) {
        return x - x;
    }
    if (x == 0.0) {
        return x;  // keeps the sign of zero
    }
    const Reduced r = Reduce(x);
    return QuadrantValue(r, r.quadrant);
}

double Cosine(double x) {
    if (!std::isfinite(x)) {
        return x - x;
    }
    const Reduced r = Reduce(x);
    return QuadrantValue(r, (r.quadrant + 1) & 3);
}
