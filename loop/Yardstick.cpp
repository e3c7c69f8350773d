#include "loop/Yardstick.h"

#include <cmath>
#include <numbers>
#include <cstdio>

namespace loop {

using namespace flight;

namespace {

constexpr double SlowModeHertz = 0.06;

std::string Shortfall(const char* what, double value, double limit, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f%s below %.1f%s", what, value, unit, limit, unit);
    return text;
}

}  // namespace

double Decibels(double factor) {
    return 20.0 * std::log10(factor);
}

Yardstick YardstickFor(const Margins& margins) {
    if (margins.gainCrossover && *margins.gainCrossover / (2.0 * std::numbers::pi) < SlowModeHertz) {
        return {4.5, 30.0, "MIL-F-9490D 3.1.3.6.1, table III: mode below 0.06 Hz"};
    }
    return {6.0, 45.0, "MIL-F-9490D 3.1.3.6.1, table III: mode from 0.06 Hz"};
}

Judgement Judged(const Margins& margins) {
    Judgement judgement{.yardstick = YardstickFor(margins)};
    std::string reason;
    const auto add = [&](const std::string& what) { reason += (reason.empty() ? "" : "; ") + what; };
    if (margins.gainMargin && Decibels(*margins.gainMargin) < judgement.yardstick.gainMargin) {
        add(Shortfall("gain margin", Decibels(*margins.gainMargin), judgement.yardstick.gainMargin, " dB"));
    }
    if (margins.phaseMargin && *margins.phaseMargin < judgement.yardstick.phaseMargin) {
        add(Shortfall("phase margin", *margins.phaseMargin, judgement.yardstick.phaseMargin, "°"));
    }
    judgement.passes = reason.empty();
    char holds[96];
    std::snprintf(holds, sizeof holds, "at least %.1f dB and %.0f°", judgement.yardstick.gainMargin,
                  judgement.yardstick.phaseMargin);
    judgement.reason = judgement.passes ? holds : reason;
    return judgement;
}

}  // namespace loop
