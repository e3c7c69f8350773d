#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "loop/Scenario.h"

namespace loop {

// The open loop's answer at one frequency: what comes back round the loop
// for a unit signal going out, L = -(what the servo sends) / (what the
// surface is commanded), so that a loop of negative feedback has L > 0 at
// low frequency.
struct FrequencyPoint {
    double frequency = 0.0;  // rad/s
    std::complex<double> loop;
};

// The classical margins read off the open loop's answer (frequencies in
// order): the gain margin where the phase first crosses -180 degrees, the
// phase margin where the gain first falls through 1, and the delay margin,
// the added dead time that would use the phase margin up. Empty where the
// answer does not cross within its span.
struct Margins {
    std::optional<double> gainMargin;       // a factor (1/|L| at the crossing)
    std::optional<double> phaseCrossover;   // rad/s
    std::optional<double> phaseMargin;      // degrees
    std::optional<double> gainCrossover;    // rad/s
    std::optional<double> delayMargin;      // s
};

Margins MarginsOf(std::span<const FrequencyPoint> answer);

// Level cruise on a held heading, engaged at 1 s, every sensitivity the
// one given: the flight the margins are measured from.
Scenario MarginsFlight(int32_t sensitivity);

// Frequencies (Hz) from 0.01 to 4 in equal ratios, twelve to a decade.
std::vector<double> MarginsFrequencies();

// The open loop at one frequency (rad/s), as MeasureOpenLoop measures it:
// the base flown to its end, then a sine settling for two cycles or 10 s,
// whichever is longer, before 20 s (at least four cycles) are compared.
std::optional<std::complex<double>> MeasureAt(const Scenario& base, Channel channel, double frequency,
                                              double amplitude, std::string* error);

// The open loop broken at one channel's command, measured through the
// closed loop: for each frequency (Hz) a flight of the scenario with a sine
// of that frequency added to the channel's command once the flight has
// settled, the servo's command and the surface command compared over whole
// cycles. Empty, with the reason, if a flight fails.
std::optional<std::vector<FrequencyPoint>> MeasureOpenLoop(const Scenario& base, Channel channel,
                                                           std::span<const double> frequencies, double amplitude,
                                                           std::string* error);

}  // namespace loop
