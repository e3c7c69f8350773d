#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "dravelo/SinglePrecision.h"

namespace {

constexpr float FloatInf = std::numeric_limits<float>::infinity();

TEST(ToSingle, RoundsLikeTheHardwareWithinRange) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> exponent(-160, 127);
    std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
    for (int i = 0; i < 100000; ++i) {
        const double value = std::ldexp(mantissa(random), exponent(random));
        const float expected = static_cast<float>(value);
        const float got = ToSingle(value);
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << value;
    }
    EXPECT_EQ(ToSingle(0.1), 0.1f);
    EXPECT_EQ(ToSingle(FLT_MAX), FLT_MAX);
    EXPECT_EQ(ToSingle(-FLT_MAX), -FLT_MAX);
}

// Round to nearest takes values up to the midpoint between FLT_MAX and 2^128
// down to FLT_MAX (the tie goes to the even infinity); beyond, infinity.
TEST(ToSingle, OverflowsWhereRoundingToNearestWould) {
    EXPECT_EQ(ToSingle(0x1.fffffefffffffp127), FLT_MAX);
    EXPECT_EQ(ToSingle(-0x1.fffffefffffffp127), -FLT_MAX);
    EXPECT_EQ(ToSingle(0x1.ffffffp127), FloatInf);
    EXPECT_EQ(ToSingle(-0x1.ffffffp127), -FloatInf);
    EXPECT_EQ(ToSingle(1e308), FloatInf);
    EXPECT_EQ(ToSingle(-1e308), -FloatInf);
    EXPECT_EQ(ToSingle(DBL_MAX), FloatInf);
    EXPECT_EQ(ToSingle(std::numeric_limits<double>::infinity()), FloatInf);
    EXPECT_EQ(ToSingle(-std::numeric_limits<double>::infinity()), -FloatInf);
}

TEST(ToSingle, KeepsNaNAndTinyValuesDefined) {
    EXPECT_TRUE(std::isnan(ToSingle(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(ToSingle(-std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(ToSingle(1e-300), 0.0f);
    EXPECT_TRUE(std::signbit(ToSingle(-1e-300)));
}

}  // namespace
