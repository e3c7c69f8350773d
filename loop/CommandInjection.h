#pragma once

#include <span>

#include "loop/Scenario.h"

namespace loop {

// The test signals' sum on a channel at a time, in command units; 0 outside
// every signal's span.
double InjectionAt(std::span<const CommandInjection> injections, Channel channel, double time);

// One signal's value at a time since its start (within its duration).
double SignalValue(const CommandInjection& injection, double since);

}  // namespace loop
