#pragma once

#include <optional>
#include <span>

#include "loop/ResponseMetrics.h"

namespace loop {

// The smallest swing worth a word: a tenth of a degree either way is below
// what a pilot reads off the instruments.
inline constexpr double LeastOscillation = 0.1;  // degrees

// Looks at the error from a moment on, about its mean: the last six half
// swings between crossings of the mean must each reach the least amplitude,
// keep regular (their lengths within a quarter of their mean) and not die
// (the last at least 0.7 of the first, a loss of at most 11 % a cycle, a
// damping ratio under 0.02). Empty for a damped answer, for noise and for
// fewer than three cycles.
std::optional<Oscillation> SustainedOscillation(std::span<const TimedError> errors, double from,
                                                double leastAmplitude = LeastOscillation);

}  // namespace loop
