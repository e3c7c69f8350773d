#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <span>

#include "loop/LoopMargins.h"

namespace loop {

// The open loop's answer at one frequency (rad/s): measured by a flight or
// computed; empty if it cannot be had.
using LoopAnswer = std::function<std::optional<std::complex<double>>(double frequency)>;

struct RefinedMargins {
    Margins margins;
    // The peak of the sensitivity |1 / (1 + L)|, and where it lies (rad/s).
    double peakSensitivity = 0.0;
    double peakFrequency = 0.0;
};

// The margins of an answer known on a grid, each crossing the grid brackets
// narrowed by bisection (asking the answer anew at the geometric middle)
// until the bracket's two ends are within the tolerance's ratio, and read
// within it; the sensitivity's peak refined likewise about the grid's
// largest by golden section. Empty if the answer cannot be had somewhere.
std::optional<RefinedMargins> Refined(std::span<const FrequencyPoint> grid, const LoopAnswer& answer,
                                      double tolerance = 1e-3);

// The same answer with a dead time added in the loop.
LoopAnswer Delayed(const LoopAnswer& answer, double seconds);

}  // namespace loop
