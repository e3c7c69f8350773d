// loop-turbulence-sweep: the autopilot's errors in Dryden turbulence over
// many seeds, each cell (a sensitivity of all three drums at a level) flown
// with seeds 1 to N spread over every processor, one JSON line a cell with
// each axis's mean RMS and 95th-percentile error and their 95 % intervals.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loop/AircraftFile.h"
#include "loop/ProcessPool.h"
#include "loop/SeedSweep.h"
#include "usage/ProgramUsage.h"

namespace {

using namespace flight;
using namespace loop;

constexpr const char* Usage =
    "usage: loop-turbulence-sweep [--seeds N] [--precision DEGREES] [--jobs N] [--seconds S]\n"
    "                             [--level light|moderate|severe]... [--sensitivity S]... [--aircraft FILE]\n"
    "  Flies the turbulence flight (level at cruise, heading held, all three drums at each sensitivity,\n"
    "  default -12 0 12 24, at each level, default moderate) with seeds 1 to N (default 400), the\n"
    "  flights spread over N processes (default: every processor this process may use), and prints\n"
    "  one JSON line a cell: each axis's mean RMS and 95th-percentile error over the seeds with the\n"
    "  half-width of its 95 % interval, degrees. --precision first flies 40 seeds a cell and then as\n"
    "  many as bring every RMS interval's half-width within DEGREES. Progress on stderr.\n";

struct Options {
    size_t seeds = 400;
    double precision = 0.0;
    unsigned jobs = UsableProcessors();
    double seconds = 300.0;
    std::vector<DrydenLevel> levels;
    std::vector<int> sensitivities;
    std::optional<AircraftDescription> aircraft;
};

const char* LevelName(DrydenLevel level) {
    return level == DrydenLevel::light ? "light" : level == DrydenLevel::moderate ? "moderate" : "severe";
}

[[noreturn]] void Refuse(const std::string& problem) {
    std::exit(MisusedPer("loop-turbulence-sweep", problem, Usage));
}

long WholeNumber(const char* text, long lowest, long highest, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lowest || value > highest) {
        Refuse(std::string(what) + " must be a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest) + ", not " + text);
    }
    return value;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        const bool known = option == "--seeds" || option == "--jobs" || option == "--seconds" ||
                           option == "--level" || option == "--sensitivity" || option == "--aircraft" ||
                           option == "--precision";
        if (!known) {
            Refuse("unknown option " + option);
        }
        if (i + 1 >= argc) {
            Refuse(option + " needs a value");
        }
        const char* value = argv[++i];
        if (option == "--seeds") {
            options.seeds = static_cast<size_t>(WholeNumber(value, 2, 100000, "--seeds"));
        } else if (option == "--jobs") {
            options.jobs = static_cast<unsigned>(WholeNumber(value, 1, 1024, "--jobs"));
        } else if (option == "--seconds") {
            options.seconds = static_cast<double>(WholeNumber(value, 10, 3600, "--seconds"));
        } else if (option == "--precision") {
            char* end = nullptr;
            options.precision = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.precision >= 0.001 && options.precision <= 10.0)) {
                Refuse(std::string("--precision must be degrees from 0.001 to 10, not ") + value);
            }
        } else if (option == "--sensitivity") {
            options.sensitivities.push_back(static_cast<int>(WholeNumber(value, -23, 24, "--sensitivity")));
        } else if (option == "--level") {
            const std::string level = value;
            if (level != "light" && level != "moderate" && level != "severe") {
                Refuse("--level is light, moderate or severe, not " + level);
            }
            options.levels.push_back(level == "light" ? DrydenLevel::light
                                     : level == "moderate" ? DrydenLevel::moderate
                                                           : DrydenLevel::severe);
        } else if (option == "--aircraft") {
            std::string error;
            options.aircraft = ReadAircraft(value, &error);
            if (!options.aircraft) {
                std::fprintf(stderr, "loop-turbulence-sweep: %s\n", error.c_str());
                std::exit(2);
            }
        }
    }
    if (options.levels.empty()) {
        options.levels = {DrydenLevel::moderate};
    }
    if (options.sensitivities.empty()) {
        options.sensitivities = {-12, 0, 12, 24};
    }
    return options;
}

Scenario TurbulenceFlight(const Options& options, int sensitivity, DrydenLevel level) {
    Scenario scenario;
    scenario.duration = options.seconds;
    scenario.start.heading = 90.0;
    scenario.autopilot.heldHeading = 90.0;
    scenario.autopilot.engageTime = 1.0;
    scenario.autopilot.rudderSensitivity = sensitivity;
    scenario.autopilot.aileronSensitivity = sensitivity;
    scenario.autopilot.elevatorSensitivity = sensitivity;
    scenario.turbulence = TurbulenceSetup{.level = level};
    return options.aircraft ? FlownBy(scenario, *options.aircraft) : scenario;
}

std::string Shown(const Estimate& e) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"mean\":%.4f,\"halfWidth\":%.4f}", e.mean, e.halfWidth);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    std::vector<Scenario> cells;
    struct Cell {
        int sensitivity;
        DrydenLevel level;
    };
    std::vector<Cell> names;
    for (const DrydenLevel level : options.levels) {
        for (const int sensitivity : options.sensitivities) {
            cells.push_back(TurbulenceFlight(options, sensitivity, level));
            names.push_back({sensitivity, level});
        }
    }
    std::string error;
    if (options.precision > 0.0) {
        constexpr size_t FirstBatch = 40;
        const auto first = SweepSeeds(cells, FirstBatch, options.jobs, "first batch", &error);
        if (!first) {
            std::fprintf(stderr, "loop-turbulence-sweep: %s\n", error.c_str());
            return 1;
        }
        size_t needed = FirstBatch;
        for (const TurbulenceEstimate& e : *first) {
            for (const Estimate* rms : {&e.pitchRms, &e.bankRms, &e.headingRms}) {
                needed = std::max(needed, FlightsForHalfWidth(rms->deviation, options.precision));
            }
        }
        options.seeds = needed;
        std::fprintf(stderr, "loop-turbulence-sweep: %zu seeds a cell for a half-width within %g degrees\n", needed,
                     options.precision);
    }
    const auto estimates = SweepSeeds(cells, options.seeds, options.jobs, "turbulence", &error);
    if (!estimates) {
        std::fprintf(stderr, "loop-turbulence-sweep: %s\n", error.c_str());
        return 1;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const TurbulenceEstimate& e = (*estimates)[i];
        std::printf("{\"sensitivity\":%d,\"level\":\"%s\",\"seeds\":%zu,\"seconds\":%.0f,"
                    "\"rms\":{\"pitch\":%s,\"bank\":%s,\"heading\":%s},"
                    "\"p95\":{\"pitch\":%s,\"bank\":%s,\"heading\":%s}}\n",
                    names[i].sensitivity, LevelName(names[i].level), options.seeds, options.seconds,
                    Shown(e.pitchRms).c_str(), Shown(e.bankRms).c_str(), Shown(e.headingRms).c_str(),
                    Shown(e.pitchP95).c_str(), Shown(e.bankP95).c_str(), Shown(e.headingP95).c_str());
    }
    return 0;
}
