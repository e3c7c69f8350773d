#pragma once

#include <string>

#include "loop/LoopMargins.h"

namespace loop {

// The stability margins a flight-control loop is held to: MIL-F-9490D
// (the U.S. Department of Defense's document on the design, installation
// and test of piloted aircraft's flight control systems, 6 June 1975),
// 3.1.3.6.1 and its table III, at speeds within the operational envelope:
// 6 dB of gain and 45 degrees of phase for a loop whose mode lies
// between 0.06 Hz and the first structural mode, relaxed to 4.5 dB and 30
// degrees for a mode below 0.06 Hz. The loop's mode is taken at its gain
// crossover. The table asks for the gain margin both ways; these loops have
// no lower gain limit (less gain never makes them unstable), so only the
// upper one is judged.
struct Yardstick {
    double gainMargin;   // dB
    double phaseMargin;  // degrees
    const char* rule;
};

Yardstick YardstickFor(const Margins& margins);

struct Judgement {
    Yardstick yardstick;
    bool passes = false;
    std::string reason;  // what falls short, or what holds
};

// A loop whose gain never reaches 1 has no phase margin to lose, and one
// whose phase never reaches -180 degrees none of gain: each passes.
Judgement Judged(const Margins& margins);

double Decibels(double factor);

}  // namespace loop
