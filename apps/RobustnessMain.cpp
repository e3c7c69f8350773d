// loop-robustness: the light aircraft across the published spread of its
// class (the pitch stiffness of both sources, speeds from 80 to 130 kt,
// suction from 3 to 6, the roll damping of a slower-rolling aircraft of the
// class), each with its modes, the upset recovery of the tuning table and
// the three channels' margins at sensitivity 0 (crossovers narrowed by
// bisection) judged against the yardstick, as Markdown rows.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/Figure.h"
#include "flight/Modes.h"
#include "loop/ClosedLoop.h"
#include "loop/LoopMargins.h"
#include "loop/ProgressLine.h"
#include "loop/RefinedMargins.h"
#include "loop/ResponseMetrics.h"
#include "loop/Yardstick.h"
#include "usage/ProgramUsage.h"

namespace {

using namespace flight;
using namespace loop;

struct Variant {
    const char* name;
    AircraftVariant aircraft;
    double vacuum = 5.0;
};

Variant Make(const char* name, std::optional<double> pitchStiffness, std::optional<double> rollDamping,
             std::optional<double> airspeed, double vacuum = 5.0) {
    AircraftVariant aircraft;
    aircraft.pitchStiffness = pitchStiffness;
    aircraft.rollDamping = rollDamping;
    aircraft.airspeed = airspeed;
    return {name, aircraft, vacuum};
}

std::string Settling(const AxisResponse& axis) {
    char text[32];
    if (!axis.settlingTime) {
        return "never";
    }
    std::snprintf(text, sizeof text, "%.1f s / %.2f°", *axis.settlingTime, axis.overshoot);
    return text;
}

// Gain margin / phase margin / delay margin; a dash where the answer does
// not cross (no gain crossover within the sines' span); then the verdict
// of the yardstick.
std::string MarginText(const Margins& m) {
    const std::optional<double> decibels = m.gainMargin ? std::optional(Decibels(*m.gainMargin)) : std::nullopt;
    return Figure(decibels, "%.1f dB") + " / " + Figure(m.phaseMargin, "%.0f°") + " / " +
           Figure(m.delayMargin, "%.2f s") + (Judged(m).passes ? " pass" : " **fail**: " + Judged(m).reason);
}

// A stable spiral by its time constant, a diverging one by the time it
// takes to double.
std::string Spiral(const Mode& spiral) {
    char text[48];
    if (spiral.eigenvalue.real() > 0.0) {
        std::snprintf(text, sizeof text, "doubles in %.0f s", std::log(2.0) / spiral.eigenvalue.real());
    } else {
        std::snprintf(text, sizeof text, "%.0f s", spiral.TimeConstant());
    }
    return text;
}

// The tuning table's upset at sensitivity 0.
Scenario TuningUpset(const Variant& variant) {
    Scenario scenario;
    scenario.duration = 120.0;
    scenario.start.heading = 90.0;
    scenario.autopilot.heldHeading = 90.0;
    scenario.autopilot.engageTime = 2.0;
    scenario.upsets = {{.time = 10.0, .pitch = 10.0, .bank = 30.0, .heading = 95.0}};
    scenario.inputs = {{.time = 0.0, .vacuum = variant.vacuum, .engines = {2100.0, 0.0, 0.0, 0.0}}};
    scenario.aircraft = variant.aircraft;
    return scenario;
}

constexpr ProgramUsage Program{
    "loop-robustness", "",
    "Flies the light aircraft across its class's published spread and prints each variant's modes,\n"
    "its upset recovery at sensitivity 0 and its three margins as Markdown rows (about 40 s; progress\n"
    "on standard error)."};

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> help = AnswerHelp(Program, argc, argv)) {
        return *help;
    }
    if (argc > 1) {
        return Misused(Program, "unknown argument '" + std::string(argv[1]) + "'");
    }
    ProgressLine progress("loop-robustness");
    const std::vector<Variant> variants = {
        Make("as built: JSBSim c172x, Cmα −1.8, 110 kt, suction 5", {}, {}, {}),
        Make("UIUC Cmα −0.89", -0.89, {}, {}),
        Make("80 kt", {}, {}, 80.0),
        Make("130 kt", {}, {}, 130.0),
        Make("suction 3", {}, {}, {}, 3.0),
        Make("suction 6", {}, {}, {}, 6.0),
        Make("Clp −0.12 (roll time constant 0.30 s)", {}, -0.12, {}),
        Make("UIUC Cmα −0.89 at 80 kt", -0.89, {}, 80.0),
    };
    const std::vector<double> frequencies = MarginsFrequencies();
    std::printf("| aircraft | short period | phugoid | Dutch roll | roll | spiral | pitch / bank / heading settling "
                "/ overshoot | pitch margins | bank margins | heading margins |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Variant& variant : variants) {
        const AircraftFigures aircraft = AircraftOf(variant.aircraft);
        const double airspeed = variant.aircraft.airspeed.value_or(CruiseAirspeed / FeetPerSecondPerKnot);
        const std::optional<Trim> trim = TrimmedLevel(aircraft, CruiseAltitude, airspeed * FeetPerSecondPerKnot);
        std::string error;
        if (!trim) {
            std::fprintf(stderr, "loop-robustness: %s: no trim\n", variant.name);
            return 1;
        }
        const std::optional<AircraftModes> modes = ModesAt(aircraft, *trim);
        const std::optional<FlightRecord> record = Fly(TuningUpset(variant), &error);
        if (!modes || !record) {
            std::fprintf(stderr, "loop-robustness: %s: %s\n", variant.name, error.c_str());
            return 1;
        }
        const FlightResponse response = MeasureFlight(*record);
        Scenario base = TuningUpset(variant);
        base.upsets.clear();
        base.duration = 5.0;
        std::string margins[3];
        const Channel channels[3] = {Channel::pitch, Channel::bank, Channel::heading};
        const AxisResponse* axes[3] = {&response.pitch, &response.bank, &response.heading};
        for (int i = 0; i < 3; ++i) {
            // A loop that keeps swinging has no margins to measure by small sines.
            if (const std::optional<Oscillation>& swing = axes[i]->oscillation) {
                char text[64];
                std::snprintf(text, sizeof text, "limit cycle: %.1f s, ±%.1f° **fail**", swing->period,
                              swing->amplitude);
                margins[i] = text;
                continue;
            }
            const auto answer = MeasureOpenLoop(base, channels[i], frequencies, 300.0, &error);
            const LoopAnswer measured = [&](double w) { return MeasureAt(base, channels[i], w, 300.0, &error); };
            const std::optional<RefinedMargins> refined = answer ? Refined(*answer, measured) : std::nullopt;
            if (!refined) {
                std::fprintf(stderr, "loop-robustness: %s\n", error.c_str());
                return 1;
            }
            margins[i] = MarginText(refined->margins);
            progress.Report("aircraft " + std::to_string(&variant - variants.data() + 1) + " of " +
                            std::to_string(variants.size()) + ", " + std::to_string(i + 1) + " of 3 loops measured");
        }
        std::printf("| %s | %.2f rad/s ζ %.2f | %.1f s ζ %.3f | %.2f rad/s ζ %.2f | %.3f s | %s | %s; %s; %s | %s | %s "
                    "| %s |\n",
                    variant.name, modes->shortPeriod.NaturalFrequency(), modes->shortPeriod.Damping(),
                    modes->phugoid.Period(), modes->phugoid.Damping(), modes->dutchRoll.NaturalFrequency(),
                    modes->dutchRoll.Damping(), modes->roll.TimeConstant(), Spiral(modes->spiral).c_str(),
                    Settling(response.pitch).c_str(), Settling(response.bank).c_str(), Settling(response.heading).c_str(),
                    margins[0].c_str(), margins[1].c_str(), margins[2].c_str());
        std::fflush(stdout);
    }
    return 0;
}
