// loop-judged-margins: every channel's margins measured by sines through
// the gauge in flight, each crossover narrowed by bisection, beside the
// MIL-F-9490D yardstick with a pass or fail; the peak sensitivity; how
// they move with the sine's size, the panel rate and added frames of
// delay; and the disk margins of the linearised loop, one loop at a time
// and all three at once. Markdown tables on stdout, progress on stderr.
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/Figure.h"
#include "flight/Trim.h"
#include "loop/AircraftFile.h"
#include "loop/DiskMargin.h"
#include "loop/LinearLoop.h"
#include "loop/ProcessPool.h"
#include "loop/RefinedMargins.h"
#include "loop/Yardstick.h"
#include "usage/ProgramUsage.h"

namespace {

using namespace flight;
using namespace loop;

constexpr const char* Usage =
    "usage: loop-judged-margins [--jobs N] [--aircraft FILE]\n"
    "  Measures each channel's open loop by sines through the gauge in level cruise (the default\n"
    "  aircraft, or FILE's), narrows each crossover by bisection, and prints Markdown tables: the\n"
    "  margins judged against MIL-F-9490D, their dependence on the sine's size, the panel rate and\n"
    "  added frames of delay, and the linearised loop's disk margins. The flights run on N\n"
    "  processes (default: every processor this process may use); progress on stderr.\n";

constexpr double Frame = 0.055;  // s, the autopilot's timer

struct Case {
    Channel channel;
    int sensitivity;
    double amplitude = 300.0;
    double panelRate = 18.0;
    int extraFrames = 0;
};

const char* ChannelName(Channel channel) {
    return channel == Channel::heading ? "heading" : channel == Channel::pitch ? "pitch" : "bank";
}

// The measured margins of a case as one line of numbers (NaN where a margin
// is not there), for the trip up the worker's pipe.
std::string Measured(const Case& c, const std::optional<AircraftDescription>& aircraft) {
    Scenario base = MarginsFlight(c.sensitivity);
    base.panelRate = c.panelRate;
    if (aircraft) {
        base = FlownBy(base, *aircraft);
    }
    std::string error;
    const LoopAnswer measured = [&](double w) -> std::optional<std::complex<double>> {
        return MeasureAt(base, c.channel, w, c.amplitude, &error);
    };
    const LoopAnswer answer = Delayed(measured, c.extraFrames * Frame);
    std::vector<FrequencyPoint> grid;
    for (const double hertz : MarginsFrequencies()) {
        const auto loop = answer(2.0 * std::numbers::pi * hertz);
        if (!loop) {
            throw std::runtime_error(error);
        }
        grid.push_back({2.0 * std::numbers::pi * hertz, *loop});
    }
    const std::optional<RefinedMargins> refined = Refined(grid, answer);
    if (!refined) {
        throw std::runtime_error(error);
    }
    const Margins& m = refined->margins;
    return NumbersText({m.gainMargin.value_or(NAN), m.phaseCrossover.value_or(NAN), m.phaseMargin.value_or(NAN),
                        m.gainCrossover.value_or(NAN), m.delayMargin.value_or(NAN), refined->peakSensitivity});
}

struct Result {
    Margins margins;
    double peakSensitivity = 0.0;
};

Result Parsed(const std::string& text) {
    const std::vector<double> v = NumbersIn(text);
    const auto opt = [](double x) { return std::isnan(x) ? std::optional<double>() : std::optional<double>(x); };
    return {{opt(v.at(0)), opt(v.at(1)), opt(v.at(2)), opt(v.at(3)), opt(v.at(4))}, v.at(5)};
}

std::string GainText(const Margins& m) {
    return m.gainMargin ? Figure(m.gainMargin, "%.2f") + " (" + Figure(Decibels(*m.gainMargin), "%.1f dB") + ")"
                        : "—";
}

std::string Verdict(const Margins& m) {
    const Judgement j = Judged(m);
    char text[160];
    std::snprintf(text, sizeof text, "%.1f dB, %.0f° | **%s**%s%s", j.yardstick.gainMargin, j.yardstick.phaseMargin,
                  j.passes ? "pass" : "fail", j.passes ? "" : ": ", j.passes ? "" : j.reason.c_str());
    return text;
}

std::string Row(const Result& r) {
    const Margins& m = r.margins;
    return GainText(m) + " | " + Figure(m.phaseMargin, "%.1f°") + " | " + Figure(m.delayMargin, "%.3f s") + " | " +
           Figure(m.gainCrossover, "%.3f") + " | " + Figure(m.phaseCrossover, "%.2f") + " | " +
           Figure(r.peakSensitivity, "%.2f") + " | " + Verdict(m);
}

void PrintDiskMargins(const std::optional<AircraftDescription>& aircraft) {
    const AircraftFigures figures = aircraft ? aircraft->figures : LightAircraft();
    const double altitude = aircraft ? aircraft->altitude : CruiseAltitude;
    const double airspeed = aircraft ? aircraft->airspeed * FeetPerSecondPerKnot : CruiseAirspeed;
    const std::optional<Trim> trim = TrimmedLevel(figures, altitude, airspeed);
    if (!trim) {
        std::fprintf(stderr, "loop-judged-margins: no trim at cruise\n");
        std::exit(1);
    }
    std::vector<double> frequencies;
    for (int i = 0; i <= 480; ++i) {
        frequencies.push_back(0.01 * std::pow(10.0, i / 120.0));
    }
    std::printf("\n| sensitivity | heading alone | pitch alone | bank alone | all three at once |\n");
    std::printf("|---:|---|---|---|---|\n");
    for (const int sensitivity : {-12, 0, 12, 24}) {
        const LinearLoopSetup setup{.rudderSensitivity = sensitivity,
                                    .aileronSensitivity = sensitivity,
                                    .elevatorSensitivity = sensitivity,
                                    .vacuum = aircraft ? aircraft->suction : 5.0,
                                    .engine = aircraft ? aircraft->engineValue : 2100.0,
                                    .deadTime = BenchDeadTime()};
        const std::vector<Eigen::Matrix3cd> loops = LinearLoopMatrices(figures, *trim, setup, frequencies);
        const auto text = [](const DiskMargin& d) {
            char s[96];
            std::snprintf(s, sizeof s, "α %.2f: ×%.2f to ×%.2f, ±%.0f° (%.2f rad/s)", d.alpha, d.GainLow(),
                          d.GainHigh(), d.Phase(), d.frequency);
            return std::string(s);
        };
        std::printf("| %+d | %s | %s | %s | %s |\n", sensitivity,
                    text(LoopAtATimeDiskMargin(loops, frequencies, 0)).c_str(),
                    text(LoopAtATimeDiskMargin(loops, frequencies, 1)).c_str(),
                    text(LoopAtATimeDiskMargin(loops, frequencies, 2)).c_str(),
                    text(MultiLoopDiskMargin(loops, frequencies)).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned jobs = UsableProcessors();
    std::optional<AircraftDescription> aircraft;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if ((option == "--jobs" || option == "--aircraft") && i + 1 < argc) {
            const char* value = argv[++i];
            if (option == "--jobs") {
                char* end = nullptr;
                const long n = std::strtol(value, &end, 10);
                if (end == value || *end != '\0' || n < 1 || n > 1024) {
                    return MisusedPer("loop-judged-margins", std::string("--jobs must be 1 to 1024, not ") + value, Usage);
                }
                jobs = static_cast<unsigned>(n);
            } else {
                std::string error;
                aircraft = ReadAircraft(value, &error);
                if (!aircraft) {
                    std::fprintf(stderr, "loop-judged-margins: %s\n", error.c_str());
                    return 2;
                }
            }
            continue;
        }
        const bool known = option == "--jobs" || option == "--aircraft";
        return MisusedPer("loop-judged-margins", option + (known ? " needs a value" : " is no option"), Usage);
    }
    std::vector<Case> cases;
    for (const int sensitivity : {-12, 0, 12, 24}) {
        for (const Channel channel : {Channel::pitch, Channel::bank, Channel::heading}) {
            cases.push_back({channel, sensitivity});
        }
    }
    const size_t bySize = cases.size();
    for (const int sensitivity : {0, 24}) {
        for (const Channel channel : {Channel::pitch, Channel::bank}) {
            for (const double amplitude : {100.0, 1000.0}) {
                cases.push_back({channel, sensitivity, amplitude});
            }
        }
    }
    const size_t byRate = cases.size();
    for (const int sensitivity : {0, 24}) {
        for (const Channel channel : {Channel::pitch, Channel::bank}) {
            for (const double rate : {60.0, 30.0, 5.0}) {
                cases.push_back({channel, sensitivity, 300.0, rate});
            }
            for (const int frames : {1, 2}) {
                cases.push_back({channel, sensitivity, 300.0, 18.0, frames});
            }
        }
    }
    std::string error;
    const auto progress = [](size_t done, size_t count) {
        std::fprintf(stderr, "loop-judged-margins: %zu of %zu loops measured\n", done, count);
    };
    const auto texts = RunInProcesses(
        cases.size(), jobs, [&](size_t i) { return Measured(cases[i], aircraft); }, progress, &error);
    if (!texts) {
        std::fprintf(stderr, "loop-judged-margins: %s\n", error.c_str());
        return 1;
    }
    std::vector<Result> results;
    for (const std::string& text : *texts) {
        results.push_back(Parsed(text));
    }
    std::printf("| sensitivity | channel | gain margin | phase margin | delay margin | gain crossover (rad/s) | phase "
                "crossover (rad/s) | Ms | yardstick | verdict |\n");
    std::printf("|---:|---|---|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < bySize; ++i) {
        std::printf("| %+d | %s | %s |\n", cases[i].sensitivity, ChannelName(cases[i].channel), Row(results[i]).c_str());
    }
    std::printf("\n| sensitivity | channel | sine (of 16384) | gain margin | phase margin | delay margin | gain "
                "crossover | phase crossover | Ms | yardstick | verdict |\n");
    std::printf("|---:|---|---:|---|---|---|---|---|---|---|---|\n");
    const auto sameLoopAt300 = [&](const Case& c) {
        for (size_t i = 0; i < bySize; ++i) {
            if (cases[i].channel == c.channel && cases[i].sensitivity == c.sensitivity) {
                return i;
            }
        }
        return size_t{0};
    };
    for (size_t i = bySize; i < byRate; i += 2) {
        const size_t at300 = sameLoopAt300(cases[i]);
        for (const size_t k : {i, at300, i + 1}) {
            std::printf("| %+d | %s | %.0f | %s |\n", cases[i].sensitivity, ChannelName(cases[i].channel),
                        cases[k].amplitude, Row(results[k]).c_str());
        }
    }
    std::printf("\n| sensitivity | channel | panel rate / added delay | gain margin | phase margin | delay margin | "
                "gain crossover | phase crossover | Ms | yardstick | verdict |\n");
    std::printf("|---:|---|---|---|---|---|---|---|---|---|---|\n");
    for (size_t i = byRate; i < cases.size(); i += 5) {
        const size_t at18 = sameLoopAt300(cases[i]);
        const std::pair<size_t, const char*> rows[] = {{i, "60 a second"},      {i + 1, "30 a second"},
                                                       {at18, "18 a second"},   {i + 2, "5 a second"},
                                                       {i + 3, "18, one frame (55 ms) more"},
                                                       {i + 4, "18, two frames (110 ms) more"}};
        for (const auto& [k, what] : rows) {
            std::printf("| %+d | %s | %s | %s |\n", cases[i].sensitivity, ChannelName(cases[i].channel), what,
                        Row(results[k]).c_str());
        }
    }
    PrintDiskMargins(aircraft);
    return 0;
}
