/*
 * Runs the fly subcommand: reads the options, loads the scenario, flies it in the closed loop and
 * writes the flight CSV, then prints one JSON line for the trim and one for the measured response
 * of pitch, bank and heading. When frames are asked for, a FrameWriter is handed to the flight as
 * its panel watcher and saves the face as PNG files as panel updates pass their due times. The
 * watcher refers to that one FrameWriter, so its count and problem are read only after Fly
 * returns. Usage errors go to stderr; every later refusal is a single {"error": ...} JSON line on
 * stdout, exiting 2 before the flight and 1 from the flight on.
 */
#include "BenchFly.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "JsonWriter.h"
#include "flight/loop/ClosedLoop.h"
#include "flight/loop/FlightCsv.h"
#include "flight/loop/ResponseMetrics.h"
#include "flight/loop/ScenarioFile.h"
#if defined(GAUGE_BENCH_RENDERER)
#include "host/render/PanelRenderer.h"
#endif

namespace {

struct FlyOptions {
    std::string scenario;
    std::string csv;
    std::string frames;       // a folder for frame-NNNN.png, none if empty
    // ReadOptions accepts only 1 to 60 frames a second.
    double frameRate = 8.0;   // frames a second of flight
};

constexpr const char* Usage = "usage: gauge-bench fly SCENARIO [--csv PATH] [--frames DIR] [--frame-rate N]";

bool ReadOptions(int argc, char** argv, FlyOptions& options) {
    if (argc < 3) {
        return false;
    }
    options.scenario = argv[2];
    // The CSV defaults to the scenario's file name without folder or extension, written to the
    // current directory: "runs/climb.json" gives "climb.csv".
    options.csv = std::filesystem::path(options.scenario).stem().string() + ".csv";
    // Options come in pairs from argv[3] on; an option with no value after it fails rather than
    // reading past argv.
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[i + 1];
        if (option == "--csv") {
            options.csv = value;
        } else if (option == "--frames") {
            options.frames = value;
        } else if (option == "--frame-rate") {
            char* end = nullptr;
            options.frameRate = std::strtod(value.c_str(), &end);
            // A trailing character ("8x") or an empty value leaves *end off the end or gives 0,
            // and both are refused; the negated range test also refuses NaN, because every
            // comparison with NaN is false.
            if (*end != '\0' || !(options.frameRate >= 1.0 && options.frameRate <= 60.0)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Returns the code so that callers can hand it straight back as the exit code.
int Refuse(const std::string& message, int code) {
    std::printf("%s\n", JsonObject().String("error", message).Text().c_str());
    return code;
}

// Three decimals are more than any figure here means.
std::string Rounded(double value) {
    // For example 1.23456 becomes 1234.56, rounds to 1235 and prints as 1.235.
    return JsonNumber(std::round(value * 1000.0) / 1000.0);
}

// settling is JSON null when the axis has no settling time.
std::string AxisJson(const flight::AxisResponse& axis) {
    return JsonObject()
        .Raw("setpoint", Rounded(axis.setpoint))
        .Raw("peak", Rounded(axis.peakError))
        .Raw("settling", axis.settlingTime ? Rounded(*axis.settlingTime) : "null")
        .Raw("overshoot", Rounded(axis.overshoot))
        .Raw("steadyError", Rounded(axis.steadyStateError))
        .Text();
}

// Writes the face after a panel update whenever a frame is due: at the
// first update at or after its time, so no faster than the panel updates.
class FrameWriter {
public:
    // The interval is in seconds of flight: 8 frames a second gives 0.125.
    explicit FrameWriter(const FlyOptions& options) : folder(options.frames), interval(1.0 / options.frameRate) {}

    void operator()(const PanelHost& host, double time) {
#if defined(GAUGE_BENCH_RENDERER)
        // The 1e-9 slack keeps a frame when summed intervals land a hair past the update time: at
        // 10 frames a second three intervals add up to 0.30000000000000004, and an update at 0.3
        // would otherwise be skipped.
        if (time + 1e-9 < nextTime) {
            return;
        }
        char name[32];
        // Frames are numbered from 0 (frame-0000.png); count ends as the number of frames
        // attempted.
        std::snprintf(name, sizeof name, "frame-%04d.png", count++);
        // The renderer is built once, from the host, at the first due frame, and reused for the
        // rest of the flight.
        if (!renderer) {
            renderer.emplace(host);
        }
        const std::vector<std::string>& problems = renderer->RenderPng((std::filesystem::path(folder) / name).string());
        // Only the first problem is kept; later frames are still rendered.
        if (!problems.empty() && problem.empty()) {
            problem = problems.front();
        }
        // nextTime steps from the due time, not from the update time, so frames stay on a fixed
        // grid; if an update passes several due times, the following updates each take a frame
        // until nextTime catches up.
        nextTime += interval;
#else
        (void)host;
        (void)time;
#endif
    }

    // Empty while every frame has rendered; RunFly reports it after the CSV is written.
    std::string problem;
    int count = 0;

private:
    std::string folder;
    double interval;
    // Starting at 0 makes the first update at or after time 0 take frame 0.
    double nextTime = 0.0;
#if defined(GAUGE_BENCH_RENDERER)
    std::optional<PanelRenderer> renderer;  // kept for the flight: its surfaces, canvas and encoder
#endif
};

}  // namespace

int RunFly(int argc, char** argv) {
    FlyOptions options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s\n", Usage);
        return 2;
    }
    std::string error;
    const std::optional<flight::Scenario> scenario = flight::ReadScenario(options.scenario, &error);
    if (!scenario) {
        return Refuse(error, 2);
    }
    // Frames are taken after panel updates: any faster, some would repeat
    // the one before and an animation of them would run fast.
    if (!options.frames.empty() && options.frameRate > scenario->panelRate) {
        return Refuse("--frame-rate " + JsonNumber(options.frameRate) + " is faster than the panel's " +
                          JsonNumber(scenario->panelRate) + " updates a second",
                      2);
    }
#if !defined(GAUGE_BENCH_RENDERER)
    if (!options.frames.empty()) {
        return Refuse("this bench draws nothing (it is built without the renderer)", 2);
    }
#endif
    // Built even without --frames; it then stays idle and reports 0 frames.
    FrameWriter frames(options);
    if (!options.frames.empty()) {
        // Creates any missing parent folders too and leaves an existing folder as it is.
        std::filesystem::create_directories(options.frames);
    }
    flight::PanelWatcher watcher;
    if (!options.frames.empty()) {
        // std::ref makes the watcher call this FrameWriter rather than a copy, so its count and
        // problem are read below; without --frames the watcher stays empty.
        watcher = std::ref(frames);
    }
    const std::optional<flight::FlightRecord> record = flight::Fly(*scenario, &error, watcher);
    if (!record) {
        return Refuse(error, 1);
    }
    // The CSV is written before frame problems are reported, so a flight whose frames failed still
    // leaves its CSV.
    if (!flight::WriteFlightCsv(*record, options.csv, &error)) {
        return Refuse(error, 1);
    }
    if (!frames.problem.empty()) {
        return Refuse("frames: " + frames.problem, 1);
    }
    const flight::Trim& trim = record->trim;
    // Trim angles are converted from radians to degrees before rounding; thrust is rounded as it
    // stands.
    std::printf("%s\n", JsonMember("fly", JsonObject()
                                              .String("scenario", options.scenario)
                                              .String("csv", options.csv)
                                              .Number("frames", frames.count)
                                              .Number("seconds", scenario->duration)
                                              .Number("panelRate", scenario->panelRate)
                                              .Raw("trim", JsonObject()
                                                               .Raw("alpha", Rounded(trim.alpha * flight::DegreesPerRadian))
                                                               .Raw("elevator", Rounded(trim.elevator * flight::DegreesPerRadian))
                                                               .Raw("thrust", Rounded(trim.thrust))
                                                               .Text())
                                              .Text())
                            .c_str());
    // The response is measured from the same record that the CSV holds.
    const flight::FlightResponse response = flight::MeasureFlight(*record);
    std::printf("%s\n", JsonMember("response", JsonObject()
                                                   .Raw("from", Rounded(response.from))
                                                   .Raw("pitch", AxisJson(response.pitch))
                                                   .Raw("bank", AxisJson(response.bank))
                                                   .Raw("heading", AxisJson(response.heading))
                                                   .Text())
                            .c_str());
    return 0;
}
