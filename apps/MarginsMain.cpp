// loop-margins: the open loop of each channel broken at the command its
// servo sends, measured by sines through the closed loop in level cruise,
// and its margins, at sensitivities -12, 0, +12 and +24 (all three
// channels at the same), one JSON line each, beside the margins the
// linearised model of the same aircraft and loop gives; with --curves also
// both open loops' gain and phase at each frequency (rad/s, degrees).
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <optional>
#include <numbers>
#include <string>
#include <vector>

#include "apps/Figure.h"
#include "flight/Trim.h"
#include "loop/LinearLoop.h"
#include "loop/LoopMargins.h"
#include "loop/ProgressLine.h"
#include "usage/ProgramUsage.h"

namespace {

// An answer of nothing (the servo sent nothing back) has no phase.
std::optional<double> PhaseOf(std::complex<double> loop) {
    return std::abs(loop) > 0.0 ? std::optional<double>(std::arg(loop) * 180.0 / std::numbers::pi) : std::nullopt;
}

std::string MarginsText(const loop::Margins& m) {
    return "\"gainMargin\":" + Figure(m.gainMargin, "%.2f", "null") +
           ",\"phaseCrossover\":" + Figure(m.phaseCrossover, "%.2f", "null") +
           ",\"phaseMargin\":" + Figure(m.phaseMargin, "%.1f", "null") +
           ",\"gainCrossover\":" + Figure(m.gainCrossover, "%.3f", "null") +
           ",\"delayMargin\":" + Figure(m.delayMargin, "%.3f", "null");
}

constexpr ProgramUsage Program{
    "loop-margins", "[--curves]",
    "Measures each channel's open loop by sines through the closed loop in level cruise, at sensitivities\n"
    "-12, 0, +12 and +24, and prints its margins beside the linearised model's, a JSON line each (about\n"
    "20 s; progress on standard error). --curves: each frequency's gain and phase too, for the plots."};

}  // namespace

int main(int argc, char** argv) {
    using namespace flight;
    if (const std::optional<int> help = AnswerHelp(Program, argc, argv)) {
        return *help;
    }
    using namespace loop;
    // --curves: each answer point too, for the plots.
    bool curves = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--curves") {
            return Misused(Program, "unknown argument '" + std::string(argv[i]) + "'");
        }
        curves = true;
    }
    ProgressLine progress("loop-margins");
    int measured = 0;
    const std::vector<double> frequencies = MarginsFrequencies();
    std::vector<double> radians;
    for (const double hertz : frequencies) {
        radians.push_back(2.0 * std::numbers::pi * hertz);
    }
    const std::optional<Trim> trim = TrimmedLevel(LightAircraft(), CruiseAltitude, CruiseAirspeed);
    if (!trim) {
        std::fprintf(stderr, "loop-margins: no trim at cruise\n");
        return 1;
    }
    const struct {
        const char* name;
        Channel channel;
    } channels[] = {{"heading", Channel::heading}, {"pitch", Channel::pitch}, {"bank", Channel::bank}};
    for (const int sensitivity : {-12, 0, 12, 24}) {
        const Scenario base = MarginsFlight(sensitivity);
        for (const auto& [name, channel] : channels) {
            std::string error;
            const auto answer = MeasureOpenLoop(base, channel, frequencies, 300.0, &error);
            if (!answer) {
                std::fprintf(stderr, "loop-margins: %s\n", error.c_str());
                return 1;
            }
            progress.Report(std::to_string(++measured) + " of 12 loops measured");
            const LinearLoopSetup setup{.rudderSensitivity = sensitivity,
                                        .aileronSensitivity = sensitivity,
                                        .elevatorSensitivity = sensitivity,
                                        .deadTime = BenchDeadTime()};
            const std::vector<FrequencyPoint> linear = LinearOpenLoop(LightAircraft(), *trim, setup, channel, radians);
            std::printf("{\"sensitivity\":%d,\"channel\":\"%s\",%s,\"linear\":{%s}}\n", sensitivity, name,
                        MarginsText(MarginsOf(*answer)).c_str(), MarginsText(MarginsOf(linear)).c_str());
            if (curves) {
                for (size_t i = 0; i < answer->size(); ++i) {
                    const FrequencyPoint& p = (*answer)[i];
                    std::printf("{\"curve\":\"%s\",\"sensitivity\":%d,\"frequency\":%.5g,\"gain\":%.5g,"
                                "\"phase\":%s,\"linearGain\":%.5g,\"linearPhase\":%s}\n",
                                name, sensitivity, p.frequency, std::abs(p.loop), Figure(PhaseOf(p.loop), "%.3f", "null").c_str(),
                                std::abs(linear[i].loop), Figure(PhaseOf(linear[i].loop), "%.3f", "null").c_str());
                }
            }
        }
    }
    return 0;
}
