#include "loop/Oscillation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace loop {

using namespace flight;

namespace {

struct HalfSwing {
    double start = 0.0;  // s, the crossing it begins at
    double peak = 0.0;   // the largest distance from the mean within it
};

constexpr int SwingsLookedAt = 6;

// The swings between crossings of the mean, the first and last (cut off by
// the window) left out.
std::vector<HalfSwing> HalfSwings(std::span<const TimedError> errors, double mean) {
    std::vector<HalfSwing> swings;
    bool started = false;
    HalfSwing current;
    for (size_t i = 1; i < errors.size(); ++i) {
        const double before = errors[i - 1].error - mean;
        const double now = errors[i].error - mean;
        if ((before < 0.0) != (now < 0.0)) {
            if (started) {
                swings.push_back(current);
            }
            started = true;
            current = {errors[i].time, std::abs(now)};
        } else if (started) {
            current.peak = std::max(current.peak, std::abs(now));
        }
    }
    return swings;
}

}  // namespace

std::optional<Oscillation> SustainedOscillation(std::span<const TimedError> errors, double from,
                                                double leastAmplitude) {
    const auto first = std::find_if(errors.begin(), errors.end(), [&](const TimedError& e) { return e.time >= from; });
    const std::span<const TimedError> window(first, errors.end());
    if (window.size() < 2) {
        return std::nullopt;
    }
    double mean = 0.0;
    for (const TimedError& e : window) {
        mean += e.error;
    }
    mean /= static_cast<double>(window.size());
    std::vector<HalfSwing> swings = HalfSwings(window, mean);
    // The last swing's length is its start to the end of the previous.
    if (swings.size() < SwingsLookedAt + 1) {
        return std::nullopt;
    }
    const std::span<const HalfSwing> last = std::span<const HalfSwing>(swings).last(SwingsLookedAt + 1);
    double meanLength = (last.back().start - last.front().start) / SwingsLookedAt;
    double amplitude = 0.0;
    for (int i = 0; i < SwingsLookedAt; ++i) {
        const double length = last[i + 1].start - last[i].start;
        if (std::abs(length - meanLength) > 0.25 * meanLength || last[i].peak < leastAmplitude) {
            return std::nullopt;
        }
        amplitude += last[i].peak;
    }
    if (last[SwingsLookedAt - 1].peak < 0.7 * last[0].peak) {
        return std::nullopt;
    }
    return Oscillation{.period = 2.0 * meanLength, .amplitude = amplitude / SwingsLookedAt};
}

}  // namespace loop
