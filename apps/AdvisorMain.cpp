// tuning-advisor: which drum setting suits an aircraft. For an aircraft
// file (the default aircraft without one): its trim and modes, then each
// drum's map from -24 to +24 (the other two at 0) of margins judged against
// MIL-F-9490D, settling after the tuning upset and RMS error in moderate
// turbulence, and the setting recommended for each drum with its reasons.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "apps/Figure.h"
#include "flight/Modes.h"
#include "flight/Trim.h"
#include "loop/AircraftFile.h"
#include "loop/ProcessPool.h"
#include "loop/TuningAdvisor.h"
#include "usage/ProgramUsage.h"

namespace {

using namespace flight;
using namespace loop;

constexpr const char* Usage =
    "usage: tuning-advisor [AIRCRAFT.toml] [--step N] [--seeds N] [--seconds S] [--jobs N] [--json FILE] [--modes]\n"
    "                      [--rudder S] [--elevator S] [--aileron S]\n"
    "  For the aircraft file (default: the built-in light aircraft; flight/README.md documents the\n"
    "  format, flight/aircraft/ holds examples): its trim and natural modes, then for each drum\n"
    "  (rudder, elevator, aileron) at -24 to +24 in steps of N (default 4), the other two at 0 or\n"
    "  where --rudder, --elevator, --aileron hold them (a drum whose 0 keeps swinging): the\n"
    "  channel's margins judged against MIL-F-9490D, also with one 55 ms frame of delay more; the\n"
    "  settling after the tuning upset; the RMS error over N seeds (default 8) of S seconds\n"
    "  (default 300) of moderate turbulence with its 95 % interval; and the setting it recommends\n"
    "  for each drum, with why. --json writes the map for tools/plot-advisor; --modes prints the\n"
    "  trim and modes alone. Flights run on N processes (default: every processor this process\n"
    "  may use); progress on stderr.\n";

struct Options {
    std::optional<std::string> aircraftPath;
    int step = 4;
    size_t seeds = 8;
    double seconds = 300.0;
    unsigned jobs = UsableProcessors();
    std::optional<std::string> json;
    bool modesOnly = false;
    int held[3] = {0, 0, 0};  // rudder, elevator, aileron
};

[[noreturn]] void Refuse(const std::string& problem) {
    std::exit(MisusedPer("tuning-advisor", problem, Usage));
}

long WholeNumber(const std::string& option, const char* text, long lowest, long highest) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lowest || value > highest) {
        Refuse(option + " must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
               ", not " + text);
    }
    return value;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        if (arg == "--modes") {
            options.modesOnly = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (options.aircraftPath) {
                Refuse("one aircraft file at a time: " + *options.aircraftPath + " and " + arg);
            }
            options.aircraftPath = arg;
            continue;
        }
        const std::string drums[3] = {"--rudder", "--elevator", "--aileron"};
        const auto drum = std::find(std::begin(drums), std::end(drums), arg);
        if (arg != "--step" && arg != "--seeds" && arg != "--seconds" && arg != "--jobs" && arg != "--json" &&
            drum == std::end(drums)) {
            Refuse("unknown option " + arg);
        }
        if (i + 1 >= argc) {
            Refuse(arg + " needs a value");
        }
        const char* value = argv[++i];
        if (drum != std::end(drums)) {
            options.held[drum - std::begin(drums)] = static_cast<int>(WholeNumber(arg, value, -24, 24));
        } else if (arg == "--step") {
            options.step = static_cast<int>(WholeNumber(arg, value, 1, 48));
        } else if (arg == "--seeds") {
            options.seeds = static_cast<size_t>(WholeNumber(arg, value, 2, 100000));
        } else if (arg == "--seconds") {
            options.seconds = static_cast<double>(WholeNumber(arg, value, 30, 3600));
        } else if (arg == "--jobs") {
            options.jobs = static_cast<unsigned>(WholeNumber(arg, value, 1, 1024));
        } else {
            options.json = value;
        }
    }
    return options;
}

AircraftDescription DefaultAircraft() {
    return {.name = "built-in light aircraft", .figures = LightAircraft()};
}

std::string Spiral(const Mode& spiral) {
    char text[48];
    if (spiral.eigenvalue.real() > 0.0) {
        std::snprintf(text, sizeof text, "doubles in %.0f s", std::log(2.0) / spiral.eigenvalue.real());
    } else {
        std::snprintf(text, sizeof text, "time constant %.0f s", spiral.TimeConstant());
    }
    return text;
}

bool PrintModes(const AircraftDescription& aircraft) {
    const std::optional<Trim> trim =
        TrimmedLevel(aircraft.figures, aircraft.altitude, aircraft.airspeed * FeetPerSecondPerKnot);
    if (!trim) {
        std::fprintf(stderr, "tuning-advisor: %s cannot be trimmed at %.0f ft and %.0f kt\n", aircraft.name.c_str(),
                     aircraft.altitude, aircraft.airspeed);
        return false;
    }
    std::printf("%s at %.0f ft, %.0f kt: trim alpha %.3f°, elevator %.3f°, thrust %.1f lb\n", aircraft.name.c_str(),
                aircraft.altitude, aircraft.airspeed, trim->alpha * DegreesPerRadian,
                trim->elevator * DegreesPerRadian, trim->thrust);
    const std::optional<AircraftModes> modes = ModesAt(aircraft.figures, *trim);
    if (!modes) {
        std::printf("modes: not those of a light aircraft (two oscillations in the plane of symmetry, one across)\n");
        return true;
    }
    std::printf("| mode | eigenvalue (1/s) | natural frequency | damping | period or time |\n|---|---|---|---|---|\n");
    for (const auto& [name, mode] : {std::pair{"short period", modes->shortPeriod}, {"phugoid", modes->phugoid},
                                     {"Dutch roll", modes->dutchRoll}}) {
        std::printf("| %s | %.3f ± %.3fi | %.2f rad/s | %.3f | period %.2f s |\n", name, mode.eigenvalue.real(),
                    std::abs(mode.eigenvalue.imag()), mode.NaturalFrequency(), mode.Damping(), mode.Period());
    }
    std::printf("| roll | %.4f | | | time constant %.3f s |\n", modes->roll.eigenvalue.real(),
                modes->roll.TimeConstant());
    std::printf("| spiral | %.4f | | | %s |\n", modes->spiral.eigenvalue.real(), Spiral(modes->spiral).c_str());
    return true;
}

std::string JsonNumber(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? Figure(value, "%.4f") : "null";
}

void PrintMap(const TuningAdvice& advice) {
    std::printf("\n| drum | setting | gain margin | phase margin | delay margin | Ms | yardstick | settling / overshoot "
                "| RMS in moderate turbulence |\n|---|---:|---|---|---|---|---|---|---|\n");
    for (const DrumAssessment& a : advice.map) {
        const std::string gain = a.margins.gainMargin ? Figure(Decibels(*a.margins.gainMargin), "%.1f dB") : "—";
        const std::string settling =
            a.oscillation ? Figure(a.oscillation->amplitude, "swings ±%.1f°")
                          : (a.settling ? Figure(a.settling, "%.1f s") + Figure(a.overshoot, " / %.2f°") : "never");
        std::printf("| %s | %+d | %s | %s | %s | %.2f | %s | %s | %.3f ± %.3f° |\n", DrumName(a.channel),
                    a.sensitivity, gain.c_str(), Figure(a.margins.phaseMargin, "%.1f°").c_str(),
                    Figure(a.margins.delayMargin, "%.3f s").c_str(), a.peakSensitivity,
                    a.sensitivity == -24      ? "off"
                    : !a.judgement.passes     ? "**fail**"
                    : a.judgementLate.passes ? "pass, a frame to spare"
                                              : "pass, no frame to spare",
                    settling.c_str(),
                    a.turbulenceRms.mean, a.turbulenceRms.halfWidth);
    }
    std::printf("\nRecommended:\n");
    for (const DrumAdvice& drum : advice.drums) {
        std::printf("- %s drum %s: %s\n", DrumName(drum.channel),
                    drum.setting ? Figure(static_cast<double>(*drum.setting), "%+.0f").c_str() : "none",
                    drum.reason.c_str());
    }
    std::printf("All three at once:");
    for (const DrumAssessment& a : advice.together) {
        std::printf(" %s %s (%s, phase margin %s);", DrumName(a.channel), a.judgement.passes ? "passes" : "fails",
                    a.margins.gainMargin ? Figure(Decibels(*a.margins.gainMargin), "%.1f dB").c_str() : "—",
                    Figure(a.margins.phaseMargin, "%.1f°").c_str());
    }
    std::printf("\n");
}

// Text as a JSON string's contents: a name comes from the user's file.
std::string JsonText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool WriteJson(const File& file, const AircraftDescription& aircraft, const TuningAdvice& advice,
               const Options& options) {
    std::fprintf(file.get(), "{\"aircraft\":\"%s\",\"seeds\":%zu,\"seconds\":%.0f,\"map\":[",
                 JsonText(aircraft.name).c_str(),
                 options.seeds, options.seconds);
    for (size_t i = 0; i < advice.map.size(); ++i) {
        const DrumAssessment& a = advice.map[i];
        std::fprintf(file.get(),
                     "%s{\"drum\":\"%s\",\"setting\":%d,\"gainMarginDb\":%s,\"phaseMargin\":%s,\"delayMargin\":%s,"
                     "\"ms\":%.4f,\"yardstick\":{\"gainMarginDb\":%.1f,\"phaseMargin\":%.0f},\"passes\":%s,"
                     "\"passesLate\":%s,"
                     "\"acceptable\":%s,\"settling\":%s,\"swing\":%s,\"rms\":%.4f,\"rmsHalfWidth\":%.4f}",
                     i ? "," : "", DrumName(a.channel), a.sensitivity,
                     JsonNumber(a.margins.gainMargin ? std::optional(Decibels(*a.margins.gainMargin)) : std::nullopt)
                         .c_str(),
                     JsonNumber(a.margins.phaseMargin).c_str(), JsonNumber(a.margins.delayMargin).c_str(),
                     a.peakSensitivity, a.judgement.yardstick.gainMargin, a.judgement.yardstick.phaseMargin,
                     a.judgement.passes ? "true" : "false", a.judgementLate.passes ? "true" : "false",
                     a.Acceptable() ? "true" : "false",
                     JsonNumber(a.settling).c_str(),
                     JsonNumber(a.oscillation ? std::optional(a.oscillation->amplitude) : std::nullopt).c_str(),
                     a.turbulenceRms.mean, a.turbulenceRms.halfWidth);
    }
    std::fprintf(file.get(), "],\"recommended\":{");
    for (int i = 0; i < 3; ++i) {
        const DrumAdvice& drum = advice.drums[i];
        std::fprintf(file.get(), "%s\"%s\":{\"setting\":%s,\"reason\":\"%s\"}", i ? "," : "", DrumName(drum.channel),
                     drum.setting ? std::to_string(*drum.setting).c_str() : "null", JsonText(drum.reason).c_str());
    }
    std::fprintf(file.get(), "}}\n");
    return std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    AircraftDescription aircraft = DefaultAircraft();
    if (options.aircraftPath) {
        std::string error;
        const std::optional<AircraftDescription> read = ReadAircraft(*options.aircraftPath, &error);
        if (!read) {
            std::fprintf(stderr, "tuning-advisor: %s\n", error.c_str());
            return 2;
        }
        aircraft = *read;
        if (aircraft.name.empty()) {
            aircraft.name = *options.aircraftPath;
        }
    }
    // Opened before the minutes of flights, so that a path that cannot be written is refused at once.
    File json(nullptr, std::fclose);
    if (options.json) {
        json.reset(std::fopen(options.json->c_str(), "w"));
        if (!json) {
            std::fprintf(stderr, "tuning-advisor: cannot write %s: %s\n", options.json->c_str(), std::strerror(errno));
            return 2;
        }
    }
    if (!PrintModes(aircraft)) {
        return 1;
    }
    if (options.modesOnly) {
        return 0;
    }
    AdvisorOptions advisorOptions{.seeds = options.seeds, .seconds = options.seconds, .jobs = options.jobs,
                                  .progress = true};
    std::copy(std::begin(options.held), std::end(options.held), advisorOptions.held);
    for (int s = -24; s <= 24; s += options.step) {
        advisorOptions.sensitivities.push_back(s);
    }
    if (advisorOptions.sensitivities.back() != 24) {
        advisorOptions.sensitivities.push_back(24);
    }
    std::string error;
    const std::optional<TuningAdvice> advice = AdviseTuning(aircraft, advisorOptions, &error);
    if (!advice) {
        std::fprintf(stderr, "tuning-advisor: %s\n", error.c_str());
        return 1;
    }
    PrintMap(*advice);
    if (json && !WriteJson(json, aircraft, *advice, options)) {
        std::fprintf(stderr, "tuning-advisor: cannot write %s: %s\n", options.json->c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
