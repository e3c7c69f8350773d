#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flight/Trim.h"
#include "host/Panel.h"
#include "host/render/PanelWindowRenderer.h"
#include "loop/FlightRecord.h"
#include "loop/FlightRun.h"
#include "loop/Scenario.h"
#include "session/FlightPanel.h"

// The page's panel: a panel configuration around a closed-loop flight of
// the light aircraft (session/FlightPanel.h), which the page steps in real
// time.
class LivePanel {
public:
    // The flight of the scenario, held and stepped from here on; once per
    // page, as a wasm module, once loaded, keeps its static state.
    bool StartFlight(const loop::Scenario& scenario, std::string* error);
    // The panel configuration around the flight's autopilot; its warnings.
    std::vector<std::string> OpenPanel(const std::string& path);

    // The open panel's gauges placed by the numbers of the file's lines
    // now, without opening it again: false when the file no longer names
    // the same gauges in the same windows.
    bool Relayout(const std::string& path);

    // Steps the flight until its time reaches seconds (no further than one
    // step past it); the number of steps taken.
    int AdvanceTo(double seconds);
    double Time() const;

    // The panel's other gauges given the aircraft's variables and updated,
    // as after each of the flight's panel updates.
    void UpdatePanel();
    // A window drawn as the native renderer draws it, as straight RGBA;
    // copied out only when some face changed since the last drawing.
    struct Picture {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        bool redrawn = false;
        PixelRect changed;  // the pixels copied out again
        std::vector<std::string> problems;
    };
    const Picture& Draw(size_t window);
    const Picture& Drawn(size_t window) const { return pictures.at(window); }
    const Panel& Shown() const { return panel.Shown(); }
    Panel& Shown() { return panel.Shown(); }
    PanelHost& FlightHost() { return run->Host(); }

    // What the pilot does now: times are the flight's current time; the
    // upset turns the heading by a change from the aircraft's own.
    void Upset(std::optional<double> pitch, std::optional<double> bank, std::optional<double> headingChange);
    void Gust(double north, double east, double up, double duration);
    void Turbulence(double intensity);
    void Inputs(double vacuum, double engine);

    const loop::FlightSample& LastSample() const { return last; }
    // The samples since the start, for the scenario's measures: kept while
    // the flight is within its duration (none for a live flight).
    const loop::FlightRecord& Record() const { return record; }
    bool ScenarioDone() const;
    double Duration() const { return scenario.duration; }
    // What bound of the model's range the aircraft is beyond now, if any.
    std::optional<std::string> OutsideEnvelope() const;
    // Key events the autopilot sent and clicks made, newest last, at most a few hundred.
    struct TimedEvent {
        double time;
        KeyEventRecord event;
    };
    const std::deque<TimedEvent>& RecentEvents() const { return events; }
    uint64_t EventCount() const { return eventCount; }

private:
    loop::Scenario scenario;
    std::optional<flight::Trim> trim;
    std::unique_ptr<loop::FlightRun> run;
    loop::PanelWatcher noWatcher;
    FlightPanel panel;
    std::vector<std::unique_ptr<PanelWindowRenderer>> renderers;  // by window, made when first drawn
    std::vector<Picture> pictures;
    loop::FlightSample last;
    loop::FlightRecord record;
    std::deque<TimedEvent> events;
    uint64_t eventCount = 0;
};

// The page's one panel; a wasm module, once loaded, keeps its static state.
LivePanel& Live();
