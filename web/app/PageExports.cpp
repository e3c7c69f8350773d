// What the page's script calls: plain C functions on one panel, with
// numbers in and JSON text out (the text lives until the next call).
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "bench/JsonWriter.h"
#include "bench/MeasuresJson.h"
#include "flight/AircraftFigures.h"
#include "autopilot/HostFacts.h"
#include "loop/EnvelopeWatch.h"
#include "loop/PanelMeaning.h"
#include "loop/ResponseMetrics.h"
#include "loop/ScenarioFile.h"
#include "web/app/LivePanel.h"
#include "winshim/ShimControl.h"

namespace {

std::string& Text() {
    static std::string* const text = new std::string;
    return *text;
}

// Every digit a double needs to read back the same.
std::string Number(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "\"nan\"" : value > 0 ? "\"inf\"" : "\"-inf\"";
    }
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.17g", value);
    return digits;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

const char* Give(std::string text) {
    Text() = std::move(text);
    return Text().c_str();
}

const char* Failure(const std::string& error) {
    return Give("{\"error\":" + Quoted(error) + "}");
}

std::optional<double> Given(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

std::string VariablesJson(const PanelHost& host) {
    std::string text = "{";
    bool first = true;
    host.VisitVariables([&](int32_t token, double value) {
        text += (first ? "\"" : ",\"") + std::to_string(token) + "\":" + Number(value);
        first = false;
    });
    return text + "}";
}

}  // namespace

extern "C" {

// The flight of a scenario file of the page (empty: the live default:
// level at cruise, heading 090 held, not engaged, for ever); JSON, empty or
// with the error.
EMSCRIPTEN_KEEPALIVE const char* PageStartFlight(const char* scenarioPath) {
    flight::Scenario scenario;
    std::string error;
    if (scenarioPath != nullptr && *scenarioPath != '\0') {
        const std::optional<flight::Scenario> read = flight::ReadScenario(scenarioPath, &error);
        if (!read) {
            return Failure(error);
        }
        scenario = *read;
    } else {
        scenario.duration = INFINITY;
        scenario.start.heading = 90.0;
        scenario.autopilot.heldHeading = 90.0;
    }
    if (!Live().StartFlight(scenario, &error)) {
        return Failure(error);
    }
    return Give("{}");
}

// The panel configuration around the flight, as the bench's "panel" prints
// it: each window's number, title, visibility, pixels and scale, and the
// warnings.
EMSCRIPTEN_KEEPALIVE const char* PageOpenPanel(const char* path) {
    const std::vector<std::string> warnings = Live().OpenPanel(path);
    std::string text = "{\"windows\":[";
    const std::vector<PanelWindow>& windows = Live().Shown().Windows();
    for (size_t i = 0; i < windows.size(); ++i) {
        const PanelWindow& window = windows[i];
        text += (i > 0 ? ",{" : "{") + std::string("\"window\":") + std::to_string(window.config.number) +
                ",\"title\":" + Quoted(window.config.title) + ",\"visible\":" +
                (window.config.visible ? "true" : "false") + ",\"pixels\":[" + std::to_string(window.pixels.width) +
                "," + std::to_string(window.pixels.height) + "],\"scale\":[" + Number(window.scale.x) + "," +
                Number(window.scale.y) + "]}";
    }
    text += "],\"warnings\":[";
    for (size_t i = 0; i < warnings.size(); ++i) {
        text += (i > 0 ? "," : "") + Quoted(warnings[i]);
    }
    return Give(text + "]}");
}

EMSCRIPTEN_KEEPALIVE int PageAdvanceTo(double seconds) {
    return Live().AdvanceTo(seconds);
}

EMSCRIPTEN_KEEPALIVE double PageTime() {
    return Live().Time();
}

// A panel update of the gauges the flight does not run.
EMSCRIPTEN_KEEPALIVE void PageUpdate() {
    Live().UpdatePanel();
}

// The window (by index) drawn: its RGBA pixels, valid until it is drawn
// again; null when no face changed and the window is as it was.
EMSCRIPTEN_KEEPALIVE const uint8_t* PageDraw(int window) {
    const LivePanel::Picture& picture = Live().Draw(static_cast<size_t>(window));
    for (const std::string& problem : picture.problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return picture.redrawn ? picture.rgba.data() : nullptr;
}

// A left click at a point in the window's panel units; JSON with the
// fields the bench's panel "click" prints.
EMSCRIPTEN_KEEPALIVE const char* PageClick(int window, double x, double y) {
    const PanelClick click = Live().Shown().Click(static_cast<size_t>(window), x, y);
    if (!click.gauge) {
        return Give("{\"gauge\":null}");
    }
    const PanelGauge& gauge = Live().Shown().Gauges()[*click.gauge];
    std::string text = "{\"gauge\":" + std::to_string(gauge.line.number) + ",\"name\":" + Quoted(gauge.label) +
                       ",\"face\":[" + std::to_string(click.face.x) + "," + std::to_string(click.face.y) +
                       "],\"placeholder\":" + (gauge.host == nullptr ? "true" : "false") +
                       ",\"hit\":" + (click.result.hit ? "true" : "false");
    if (click.result.hit) {
        text += ",\"entry\":" + std::to_string(click.result.entryIndex) + ",\"cursor\":" +
                std::to_string(click.result.area->cursor) + ",\"routine\":" +
                (click.result.routineCalled ? "true" : "false") + ",\"result\":" +
                std::to_string(click.result.routineResult) + ",\"event\":" + std::to_string(click.result.eventSent);
    }
    return Give(text + "}");
}

// The cursor the action area under a point names, -1 for none.
EMSCRIPTEN_KEEPALIVE int PageCursor(int window, double x, double y) {
    const std::optional<PanelHit> hit = Live().Shown().HitAt(static_cast<size_t>(window), x, y);
    if (!hit) {
        return -1;
    }
    const PanelHost* host = Live().Shown().Gauges()[hit->gauge].host;
    const MouseRect* area = host != nullptr ? host->ActionAreaAt(hit->face.x, hit->face.y) : nullptr;
    return area != nullptr ? area->cursor : -1;
}

// The switch clicked ON or OFF on the flight's autopilot, as a scenario's
// engagement does.
EMSCRIPTEN_KEEPALIVE void PageEngage(int engage) {
    const PixelPoint at = engage ? AutopilotFacts::EngageClick : AutopilotFacts::DisengageClick;
    Live().FlightHost().Click(at.x, at.y);
}

// Pitch and bank in degrees, the heading as a change; NaN leaves that angle as it is.
EMSCRIPTEN_KEEPALIVE void PageUpset(double pitch, double bank, double headingChange) {
    Live().Upset(Given(pitch), Given(bank), Given(headingChange));
}

EMSCRIPTEN_KEEPALIVE void PageGust(double north, double east, double up, double duration) {
    Live().Gust(north, east, up, duration);
}

EMSCRIPTEN_KEEPALIVE void PageTurbulence(double intensity) {
    Live().Turbulence(intensity);
}

EMSCRIPTEN_KEEPALIVE void PageInputs(double vacuum, double engine) {
    Live().Inputs(vacuum, engine);
}

// The last sample: attitude, setpoints, commands, surfaces, altitude, speed.
EMSCRIPTEN_KEEPALIVE const char* PageSample() {
    const flight::FlightSample& s = Live().LastSample();
    return Give("{\"time\":" + Number(s.time) + ",\"pitch\":" + Number(s.pitch) + ",\"bank\":" + Number(s.bank) +
                ",\"heading\":" + Number(s.heading) + ",\"pitchSetpoint\":" + Number(s.pitchSetpoint) +
                ",\"bankSetpoint\":" + Number(s.bankSetpoint) + ",\"heldHeading\":" + Number(s.heldHeading) +
                ",\"commands\":[" + std::to_string(s.commands.heading) + "," + std::to_string(s.commands.pitch) +
                "," + std::to_string(s.commands.bank) + "],\"surfaces\":[" + Number(s.surfaces.elevator) + "," +
                Number(s.surfaces.aileron) + "," + Number(s.surfaces.rudder) + "],\"altitude\":" +
                Number(s.altitude) + ",\"airspeed\":" + Number(s.airspeed) +
                ",\"engaged\":" + (s.engaged ? "true" : "false") + ",\"vacuum\":" + Number(s.vacuum) + "}");
}

// The panel's simulator variables (what every gauge of the panel reads), the
// flight host's, the settings block, and the key events since the event
// count given.
EMSCRIPTEN_KEEPALIVE const char* PageInspect(double sinceEvent) {
    std::string text = "{\"simulator\":" + VariablesJson(Live().Shown().Simulator()) +
                       ",\"flight\":" + VariablesJson(Live().FlightHost()) + ",\"block\":[";
    if (const auto* block = static_cast<const AutopilotFacts::SettingsBlock*>(WinShim::HostView(
            AutopilotFacts::SettingsBlockName, sizeof(AutopilotFacts::SettingsBlock), false))) {
        const int32_t fields[] = {block->rudderSensitivity, block->aileronSensitivity, block->elevatorSensitivity,
                                  block->pitchSetting, block->bankSetting};
        for (size_t i = 0; i < std::size(fields); ++i) {
            text += (i > 0 ? "," : "") + std::to_string(fields[i]);
        }
    }
    const auto& events = Live().RecentEvents();
    const uint64_t count = Live().EventCount();
    text += "],\"eventCount\":" + std::to_string(count) + ",\"events\":[";
    const uint64_t firstKept = count - events.size();
    bool first = true;
    for (size_t i = 0; i < events.size(); ++i) {
        if (static_cast<double>(firstKept + i) < sinceEvent) {
            continue;
        }
        const LivePanel::TimedEvent& timed = events[i];
        text += (first ? "[" : ",[") + Number(timed.time) + "," + std::to_string(timed.event.event) + "," +
                std::to_string(timed.event.value) + "]";
        first = false;
    }
    return Give(text + "]}");
}

// The scenario's measures once its duration is flown, as `gauge-bench fly`
// prints them; null before.
EMSCRIPTEN_KEEPALIVE const char* PageResponse() {
    if (!Live().ScenarioDone()) {
        return Give("null");
    }
    const flight::FlightRecord& record = Live().Record();
    const flight::FlightResponse response = flight::MeasureFlight(record);
    const flight::EnvelopeLimits limits = flight::ModelEnvelope(flight::LightAircraft(), flight::CruiseAltitude);
    return Give(JsonObject()
                    .Raw("trim", TrimJson(record.trim))
                    .Raw("response", ResponseJson(response, flight::OutsideFrom(record, limits, response.from)))
                    .Text());
}

}  // extern "C"
