#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "frame/GaugeArithmetic.h"
#include "frame/IeeeDouble.h"

namespace {

struct Operation {
    char op;
    uint64_t a;
    uint64_t b;
    uint64_t expected;  // as IEEE 754 double arithmetic rounds it, to nearest
};

// Results just below the smallest normal, where the x87 unit left to itself
// rounds twice (each of the first rows comes out one unit off without the
// scaling), results at the edge of overflow, ties among the subnormals, and a
// few ordinary ones.
constexpr Operation Operations[] = {
    {'/', 0x9ca1f229dcc8e3fc, 0x5ce630888e64b602, 0x800033c2a7136e63},
    {'/', 0x9f85ca2c13915290, 0x5f71f470ce2135f2, 0x8009b56c236cb503},
    {'*', 0xa3e67efec3dea5d6, 0x1c0ba51946e3c76c, 0x8009b79bc5f963ab},
    {'*', 0x25dc5d0b7c344d32, 0x1a157cac4636a160, 0x000985c8642ea70d},
    {'*', 0x1f6455ef0273db46, 0x208f995719ec23f1, 0x000a0a58e19f7c2d},
    {'/', 0x1db1fbe08be9dd94, 0x5da8eae4c6fd0ebc, 0x0005c61d84dc246d},
    {'/', 0xa48eec353bff54d4, 0x647b4d5f261fd12e, 0x80090f940225a3c5},
    {'*', 0x267958da56a19840, 0x19782c95cd0282b3, 0x000992fa4aa613c9},
    {'/', 0x20bb8ae93e6706a2, 0x60a285483fb5ddfc, 0x000be5a54e7fb0bb},
    {'/', 0xa3f6c731339b7a42, 0x63dc3c0338a1ecec, 0x800ce871adbcd579},
    {'/', 0x9e4a716b6e025f75, 0x5e4144590a9f28b0, 0x8006202d314dc355},
    {'*', 0x9e3a9b741c4f72fb, 0x2193d64b4af526c1, 0x80020fcf647efe9b},
    {'*', 0x1ce125bdcee53cd4, 0x231ba9aceac0efda, 0x000ed2c421a5acff},
    {'*', 0xa10b6dac197360e4, 0x1ef15fc2a3d5b452, 0x800ee457d9c2057f},
    {'*', 0xa5b0925caf6b3776, 0x1a4c68e2d2082894, 0x800eb6623d2b3dbb},
    {'*', 0x9b4afae65ca26b20, 0x249db263e28ca2a9, 0x8006427227246d39},
    {'*', 0x9e4acc06e5e4035a, 0x2156ababf31e517e, 0x80004bf01c031345},
    {'/', 0xa56abbdbe4dc10a2, 0x6557a48bf16c3240, 0x80090bc19e11c0b1},
    {'/', 0x1f1f14e8db3b77f1, 0x5f07d1d4c5d5d89d, 0x000a70627dd76a27},
    {'*', 0xa083e2fb60c12316, 0x1f6b35f62f623c64, 0x80087486842d0d95},
    {'*', 0x7fefffffffffffff, 0x4000000000000000, 0x7ff0000000000000},
    {'*', 0x7fefffffffffffff, 0x3ff0000000000001, 0x7ff0000000000000},
    {'*', 0xffefffffffffffff, 0x3ff0000000000001, 0xfff0000000000000},
    {'/', 0x7fefffffffffffff, 0x3fe0000000000000, 0x7ff0000000000000},
    {'*', 0x0000000000000001, 0x3fe0000000000000, 0x0000000000000000},
    {'*', 0x0000000000000001, 0x3ff8000000000000, 0x0000000000000002},
    {'*', 0x0000000000000001, 0x4004000000000000, 0x0000000000000002},
    {'/', 0x0000000000000001, 0x4000000000000000, 0x0000000000000000},
    {'/', 0x0000000000000003, 0x4000000000000000, 0x0000000000000002},
    {'*', 0x0010000000000000, 0x3fefffffffffffff, 0x0010000000000000},
    {'+', 0x7fefffffffffffff, 0x7c90000000000000, 0x7ff0000000000000},
    {'+', 0x7fefffffffffffff, 0x7c8fffffffffffff, 0x7fefffffffffffff},
    {'-', 0xffefffffffffffff, 0x7c90000000000000, 0xfff0000000000000},
    {'+', 0x0010000000000000, 0x800fffffffffffff, 0x0000000000000001},
    {'-', 0x0000000000000003, 0x0000000000000001, 0x0000000000000002},
    {'*', 0x3fb999999999999a, 0x3fc999999999999a, 0x3f947ae147ae147c},
    {'/', 0x3ff0000000000000, 0x4008000000000000, 0x3fd5555555555555},
    {'+', 0x3fb999999999999a, 0x3fc999999999999a, 0x3fd3333333333334},
    {'-', 0x4341c37937e08000, 0x3ff0000000000001, 0x4341c37937e07fff},
};

// The operands are read inside, as a gauge reads host values through its
// records: qemu's x87 rounds a load to the caller's precision, which the
// processor does not.
GAUGE_ARITHMETIC double Apply(const Operation* operation) {
    const double a = std::bit_cast<double>(operation->a);
    const double b = std::bit_cast<double>(operation->b);
    switch (operation->op) {
        case '*': return (IeeeDouble(a) * b).value;
        case '/': return (IeeeDouble(a) / b).value;
        case '+': return (IeeeDouble(a) + b).value;
        default: return (IeeeDouble(a) - b).value;
    }
}

void ExpectEveryOperationExact() {
    for (const Operation& operation : Operations) {
        const double result = InGaugeArithmetic(Apply, &operation);
        EXPECT_EQ(std::bit_cast<uint64_t>(result), operation.expected)
            << std::hex << operation.a << ' ' << operation.op << ' ' << operation.b;
    }
}

TEST(IeeeDouble, RoundsEveryStepAsDoublePrecision) {
    ExpectEveryOperationExact();
}

#if IEEE_DOUBLE_ON_X87

uint16_t ControlWord() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

void LoadControlWord(uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word) : "memory");
}

// Whatever precision and rounding the caller left, the gauge computes alike
// and hands the caller's word back.
TEST(IeeeDouble, TheSameInEveryControlWordTheCallerLeaves) {
    const uint16_t own = ControlWord();
    for (uint16_t precision : {0, 2, 3}) {
        for (uint16_t rounding : {0, 1, 2, 3}) {
            const uint16_t caller = static_cast<uint16_t>(0x007F | precision << 8 | rounding << 10);
            LoadControlWord(caller);
            ExpectEveryOperationExact();
            const uint16_t after = ControlWord();
            LoadControlWord(own);
            EXPECT_EQ(after, caller);
        }
    }
}

#endif

}  // namespace
