#include "loop/CommandInjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace loop {

using namespace flight;

namespace {

// The phase of a sine whose frequency runs geometrically from f0 to f1 over
// the duration: the integral of 2 pi f(t).
double SweepPhase(const CommandInjection& sweep, double since) {
    const double f0 = sweep.fromFrequency;
    const double ratio = sweep.toFrequency / f0;
    if (std::abs(ratio - 1.0) < 1e-12) {
        return 2.0 * std::numbers::pi * f0 * since;
    }
    const double growth = std::log(ratio) / sweep.duration;
    return 2.0 * std::numbers::pi * f0 * std::expm1(growth * since) / growth;
}

}  // namespace

double SignalValue(const CommandInjection& injection, double since) {
    if (injection.shape == CommandInjection::Shape::doublet) {
        return since < 0.5 * injection.duration ? injection.amplitude : -injection.amplitude;
    }
    return injection.amplitude * std::sin(SweepPhase(injection, since));
}

double InjectionAt(std::span<const CommandInjection> injections, Channel channel, double time) {
    double sum = 0.0;
    for (const CommandInjection& injection : injections) {
        const double since = time - injection.time;
        if (injection.channel == channel && since >= -1e-9 && since < injection.duration - 1e-9) {
            sum += SignalValue(injection, std::max(since, 0.0));
        }
    }
    return sum;
}

}  // namespace loop
