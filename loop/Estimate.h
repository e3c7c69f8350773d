#pragma once

#include <cstddef>
#include <span>

namespace loop {

// A mean over independent flights with its 95 % confidence interval
// (Student's t on the sample's standard deviation): mean +- halfWidth.
struct Estimate {
    double mean = 0.0;
    double halfWidth = 0.0;
    double deviation = 0.0;  // the sample's standard deviation
    size_t count = 0;
};

Estimate MeanWithInterval(std::span<const double> values);

// The flights a mean needs for its 95 % half-width to come within `target`,
// given the deviation a first batch showed.
size_t FlightsForHalfWidth(double deviation, double target);

}  // namespace loop
