#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "frame/Trigonometry.h"

namespace {

int64_t UlpDistance(double a, double b) {
    int64_t x;
    int64_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    if (x < 0) x = std::numeric_limits<int64_t>::min() - x;
    if (y < 0) y = std::numeric_limits<int64_t>::min() - y;
    return x > y ? x - y : y - x;
}

struct AngleRange {
    double limit;
};

class TrigonometryAgreement : public testing::TestWithParam<AngleRange> {};

// The gauges' own sine and cosine stand in for the C library's: they must be
// as good, within one unit in the last place, over every angle a gauge meets.
TEST_P(TrigonometryAgreement, WithinOneUlpOfTheCLibrary) {
    std::mt19937_64 generator(20261214);
    std::uniform_real_distribution<double> angles(-GetParam().limit, GetParam().limit);
    for (int i = 0; i < 200000; ++i) {
        const double x = angles(generator);
        ASSERT_LE(UlpDistance(Sine(x), std::sin(x)), 1) << "sine of " << x;
        ASSERT_LE(UlpDistance(Cosine(x), std::cos(x)), 1) << "cosine of " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, TrigonometryAgreement,
                         testing::Values(AngleRange{1e-6}, AngleRange{0.8}, AngleRange{3.2},
                                         AngleRange{7.0}, AngleRange{400.0}, AngleRange{7.9e5},
                                         AngleRange{1.0e8}, AngleRange{1.5e9}));

TEST(Trigonometry, ExactValuesAndSymmetry) {
    EXPECT_EQ(Sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(Sine(-0.0)));
    EXPECT_EQ(Cosine(0.0), 1.0);
    EXPECT_EQ(Cosine(-0.0), 1.0);
    for (double x : {0.1, 1.0, 2.5, 90.0 * 0.01745329251994, 1234.5}) {
        EXPECT_EQ(Sine(-x), -Sine(x)) << x;
        EXPECT_EQ(Cosine(-x), Cosine(x)) << x;
    }
}

TEST(Trigonometry, NotFiniteGivesNotANumber) {
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(Sine(x))) << x;
        EXPECT_TRUE(std::isnan(Cosine(x))) << x;
    }
}

// Far beyond any real angle the result is only approximate, but it stays a
// bounded, repeatable number.
TEST(Trigonometry, HugeAnglesStayBounded) {
    for (double x : {1.7e9, -3.7e15, 1e300, -std::numeric_limits<double>::max()}) {
        const double s = Sine(x);
        const double c = Cosine(x);
        EXPECT_LE(std::fabs(s), 1.0) << x;
        EXPECT_LE(std::fabs(c), 1.0) << x;
        EXPECT_NEAR(s * s + c * c, 1.0, 1e-12) << x;
        EXPECT_EQ(Sine(x), s);
    }
}

}  // namespace

namespace {

// Angles beyond about 1.6e9 radians are first brought into one turn by an
// exact remainder of our own; it must agree with the C library's fmod, which
// is exact too, to the bit.
TEST(Trigonometry, HugeAnglesReduceByTheExactRemainder) {
    constexpr double TwoPi = 6.28318530717958647692e+00;
    std::mt19937_64 generator(1998);
    std::uniform_int_distribution<int> exponents(31, 1023);
    std::uniform_real_distribution<double> significands(1.0, 2.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = std::ldexp(significands(generator), exponents(generator)) * (i % 2 ? -1 : 1);
        ASSERT_EQ(Sine(x), Sine(std::fmod(x, TwoPi))) << "sine of " << x;
        ASSERT_EQ(Cosine(x), Cosine(std::fmod(x, TwoPi))) << "cosine of " << x;
    }
    EXPECT_EQ(Cosine(std::numeric_limits<double>::max()),
              Cosine(std::fmod(std::numeric_limits<double>::max(), TwoPi)));
}

}  // namespace
