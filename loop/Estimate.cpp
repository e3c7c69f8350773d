#include "loop/Estimate.h"

#include <cmath>

namespace loop {

namespace {

// Student's t at 97.5 % for 1 to 30 degrees of freedom; beyond, the usual
// expansion about the normal's 1.96, within 0.001 of the tables.
double StudentT975(size_t freedom) {
    static constexpr double Table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                       2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                       2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (freedom >= 1 && freedom <= 30) {
        return Table[freedom - 1];
    }
    const double f = static_cast<double>(freedom);
    return 1.959964 + 2.372 / f + 2.82 / (f * f);
}

}  // namespace

Estimate MeanWithInterval(std::span<const double> values) {
    Estimate estimate{.count = values.size()};
    if (values.empty()) {
        return estimate;
    }
    double sum = 0.0;
    for (const double v : values) {
        sum += v;
    }
    estimate.mean = sum / static_cast<double>(values.size());
    if (values.size() < 2) {
        return estimate;
    }
    double squares = 0.0;
    for (const double v : values) {
        squares += (v - estimate.mean) * (v - estimate.mean);
    }
    estimate.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    estimate.halfWidth =
        StudentT975(values.size() - 1) * estimate.deviation / std::sqrt(static_cast<double>(values.size()));
    return estimate;
}

size_t FlightsForHalfWidth(double deviation, double target) {
    const double n = std::pow(1.959964 * deviation / target, 2.0);
    return static_cast<size_t>(std::ceil(n));
}

}  // namespace loop
