// fly SCENARIO [--csv PATH] [--frames DIR] [--frame-rate N]: flies the
// scenario with the autopilot and the light aircraft, writes the flight as
// CSV with --csv and the face as PNG frames with --frames, and prints the
// trim and the response of pitch, bank and heading as JSON lines. Every path
// is checked before the flight: one it cannot use is refused (exit 2). A bench built
// without the flight model (the 32-bit one) answers it with an error.
#include "bench/BenchSession.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/WholeFile.h"
#include "session/JsonWriter.h"
#if defined(GAUGE_BENCH_FLY)
#include "loop/ClosedLoop.h"
#include "loop/EnvelopeWatch.h"
#include "loop/FlightCsv.h"
#include "loop/ProgressLine.h"
#include "loop/ResponseMetrics.h"
#include "loop/ScenarioFile.h"
#include "session/FlightPanel.h"
#include "session/MeasuresJson.h"
#endif
#if defined(GAUGE_BENCH_RENDERER)
#include "host/render/PanelWindowRenderer.h"
#endif

namespace {

constexpr const char* Usage = "fly SCENARIO [--csv PATH] [--frames DIR] [--frame-rate N] [--panel PANEL.CFG]";

#if defined(GAUGE_BENCH_FLY)

struct FlyOptions {
    std::string scenario;
    std::string csv;          // none if empty
    std::string frames;       // a folder for frame-NNNN.png, none if empty
    std::string panel;        // a panel configuration drawn around the autopilot, none if empty
    double frameRate = 8.0;   // frames a second of flight
};

[[noreturn]] void Misused(const std::string& problem) {
    throw CommandError{"fly: " + problem + "; usage: " + Usage, 2};
}

FlyOptions ReadOptions(const Arguments& arguments) {
    FlyOptions options;
    bool frameRateGiven = false;
    options.scenario = arguments[0];
    if (options.scenario.starts_with("--")) {
        Misused("the scenario comes first, not " + Quoted(options.scenario));
    }
    for (size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (option != "--csv" && option != "--frames" && option != "--panel" && option != "--frame-rate") {
            Misused("unknown option " + Quoted(option));
        }
        if (i + 1 >= arguments.size()) {
            Misused(option + " needs a value");
        }
        const std::string& value = arguments[i + 1];
        if (option == "--csv") {
            options.csv = value;
        } else if (option == "--frames") {
            options.frames = value;
        } else if (option == "--panel") {
            options.panel = value;
        } else {
            try {
                options.frameRate = ReadDouble(value, "--frame-rate");
            } catch (const CommandError& error) {
                Misused(error.message);
            }
            if (!(options.frameRate >= 1.0 && options.frameRate <= 60.0)) {
                Misused("--frame-rate " + Quoted(value) + " is out of range: 1 to 60 frames a second of flight");
            }
            frameRateGiven = true;
        }
    }
    // Both only say how the frames are drawn: without a folder they would do nothing.
    if (options.frames.empty() && frameRateGiven) {
        Misused("--frame-rate is the rate of --frames DIR; name the folder");
    }
    if (options.frames.empty() && !options.panel.empty()) {
        Misused("--panel draws the panel into --frames DIR; name the folder");
    }
    return options;
}

// Writes the face after a panel update whenever a frame is due: at the
// first update at or after its time, so no faster than the panel updates;
// with a panel, the panel's first window, whose autopilots are the flight's own.
class FrameWriter {
public:
    explicit FrameWriter(const FlyOptions& options)
        : folder(options.frames), panelPath(options.panel), interval(1.0 / options.frameRate) {}

    void operator()(PanelHost& host, double time) {
#if defined(GAUGE_BENCH_RENDERER)
        if (time + 1e-9 < nextTime) {
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", count++);
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (!panelPath.empty()) {
            std::string reason;
            if (!WritePng(DrawnPanel(host), path, &reason) && problem.empty()) {
                problem = reason;
            }
        } else {
            if (!renderer) {
                renderer.emplace(host);
            }
            const std::vector<std::string>& problems = renderer->RenderPng(path);
            if (!problems.empty() && problem.empty()) {
                problem = problems.front();
            }
        }
        nextTime += interval;
#else
        (void)host;
        (void)time;
#endif
    }

    std::vector<std::string> warnings;
    std::string problem;
    int count = 0;

private:
#if defined(GAUGE_BENCH_RENDERER)
    Canvas DrawnPanel(PanelHost& host) {
        // Opened at the first frame, once the flight has set the stand-in up
        // and installed its autopilot, which the panel then only draws.
        if (!panel.IsOpen()) {
            warnings = panel.Open(panelPath, host);
        }
        panel.Update();
        if (panel.Shown().Windows().empty()) {
            return Canvas(0, 0);
        }
        RenderResult rendered = RenderPanelWindow(panel.Shown(), 0);
        if (!rendered.problems.empty() && problem.empty()) {
            problem = rendered.problems.front();
        }
        return std::move(rendered.canvas);
    }
#endif

    std::string folder;
    std::string panelPath;
    FlightPanel panel;
    double interval;
    double nextTime = 0.0;
#if defined(GAUGE_BENCH_RENDERER)
    std::optional<PanelRenderer> renderer;  // kept for the flight: its surfaces, canvas and encoder
#endif
};

// A folder for the frames, made now if missing: the flight starts only once
// every place it writes to is known good.
void PrepareFrames(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw CommandError{"fly: cannot make the frames folder " + folder + ": " + error.message(), 2};
    }
    if (!std::filesystem::is_directory(folder, error)) {
        throw CommandError{"fly: cannot write frames into " + folder + ": it is not a directory", 2};
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        throw CommandError{"fly: cannot write frames into " + folder + ": " + std::strerror(errno), 2};
    }
}

// A flight runs its own host and resets the stand-in: it stands alone.
void Fly(BenchSession& session, const Arguments& arguments) {
    if (session.Host().Loaded()) {
        throw CommandError{"fly: a flight runs its own host; unload the gauge first"};
    }
    const FlyOptions options = ReadOptions(arguments);
    std::string error;
    const std::optional<std::string> text = loop::ReadScenarioText(options.scenario, &error);
    if (!text) {
        throw CommandError{"fly: " + error, 2};
    }
    const std::optional<loop::Scenario> scenario = loop::ParseScenario(*text, options.scenario, &error);
    if (!scenario) {
        throw CommandError{"fly: " + error, 2};
    }
    // Frames are taken after panel updates: any faster, some would repeat
    // the one before and an animation of them would run fast.
    if (!options.frames.empty() && options.frameRate > scenario->panelRate) {
        throw CommandError{"fly: --frame-rate " + JsonNumber(options.frameRate) + " is faster than the panel's " +
                               JsonNumber(scenario->panelRate) + " updates a second",
                           2};
    }
#if !defined(GAUGE_BENCH_RENDERER)
    if (!options.frames.empty()) {
        throw CommandError{"fly: this bench draws nothing (it is built without the renderer)", 2};
    }
#endif
    WholeFile csv(options.csv);
    if (!options.csv.empty() && !csv.Open(&error)) {
        throw CommandError{"fly: " + error, 2};
    }
    FrameWriter frames(options);
    loop::PanelWatcher watcher;
    if (!options.frames.empty()) {
        PrepareFrames(options.frames);
    }
    ProgressLine progress("fly");
    watcher = [&](PanelHost& host, double time) {
        if (!options.frames.empty()) {
            frames(host, time);
        }
        progress.ReportWith([&] {
            return JsonNumber(std::floor(time)) + " of " + JsonNumber(scenario->duration) + " s flown";
        });
    };
    const std::optional<loop::FlightRecord> record = loop::Fly(*scenario, &error, watcher);
    for (const std::string& warning : frames.warnings) {
        session.Print(JsonMember("warning", JsonString(warning)));
    }
    if (!record) {
        throw CommandError{"fly: " + error};
    }
    if (!options.csv.empty() && !loop::WriteFlightCsv(*record, csv, &error)) {
        throw CommandError{"fly: " + error};
    }
    if (!frames.problem.empty()) {
        throw CommandError{"fly: frames: " + frames.problem};
    }
    const flight::Trim& trim = record->trim;
    session.Print(JsonMember("fly", JsonObject()
                                              .String("scenario", options.scenario)
                                              .Raw("csv", options.csv.empty() ? "null" : JsonString(options.csv))
                                              .Number("frames", frames.count)
                                              .Number("seconds", scenario->duration)
                                              .Number("panelRate", scenario->panelRate)
                                              .Raw("trim", TrimJson(trim))
                                              .Text()));
    const loop::EnvelopeLimits limits = loop::ModelEnvelope(loop::AircraftOf(scenario->aircraft), flight::CruiseAltitude);
    for (const loop::EnvelopeExit& exit : loop::EnvelopeExits(*record, limits)) {
        session.Print(JsonMember("envelope",
                                 JsonObject().Raw("time", RoundedJson(exit.time)).String("leaves", exit.what).Text()));
    }
    const loop::FlightResponse response = loop::MeasureFlight(*record);
    for (const loop::StepResponse& step : response.steps) {
        session.Print(JsonMember("step", StepJson(step)));
    }
    session.Print(JsonMember("response", ResponseJson(response, loop::OutsideFrom(*record, limits, response.from))));

}

#else

void Fly(BenchSession&, const Arguments&) {
    throw CommandError{"fly: this bench does not fly (it is built without the flight model); fly with dist/bin/gauge-bench", 2};
}

#endif

constexpr BenchCommand commands[] = {
    {"fly", 1, 9, Usage,
     "flies the scenario with the autopilot and the light aircraft: CSV, frames (of a whole panel with --panel), trim and response",
     Fly,
#if defined(GAUGE_BENCH_FLY)
     true},
#else
     false},
#endif
};

}  // namespace

std::span<const BenchCommand> FlyCommands() {
    return commands;
}
