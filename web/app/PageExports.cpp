// What the page's script calls: plain C functions on one panel, with
// numbers in and JSON text out (the text lives until the next call).
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "flight/AircraftFigures.h"
#include "frame/MouseRows.h"
#include "autopilot/HostFacts.h"
#include "loop/EnvelopeWatch.h"
#include "loop/PanelMeaning.h"
#include "loop/ResponseMetrics.h"
#include "loop/ScenarioFile.h"
#include "session/JsonWriter.h"
#include "session/MeasuresJson.h"
#include "session/PanelReports.h"
#include "web/app/LivePanel.h"
#include "winshim/ShimControl.h"

namespace {

std::string& Text() {
    static std::string* const text = new std::string;
    return *text;
}

// The text of the JSON line each call hands back, kept from call to call.
JsonLine Line() {
    return JsonLine(Text());
}

const char* Give(const JsonLine& json) {
    Text().resize(json.Text().size());
    Text().push_back('\0');
    return Text().c_str();
}

const char* Give(std::string text) {
    Text() = std::move(text);
    return Text().c_str();
}

const char* Failure(const std::string& error) {
    JsonLine json = Line();
    return Give(json.Open().Key("error").String(error).Close());
}

std::optional<double> Given(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

}  // namespace

extern "C" {

// The flight of a scenario file of the page (empty: the live default:
// level at cruise, heading 090 held, not engaged, for ever); JSON, its
// panel updates a second or the error.
EMSCRIPTEN_KEEPALIVE const char* PageStartFlight(const char* scenarioPath) {
    loop::Scenario scenario;
    std::string error;
    if (scenarioPath != nullptr && *scenarioPath != '\0') {
        const std::optional<loop::Scenario> read = loop::ReadScenario(scenarioPath, &error);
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
    JsonLine json = Line();
    return Give(json.Open().Key("panelRate").Number(scenario.panelRate).Close());
}

// The panel configuration around the flight: its windows as the bench's
// "panel" prints them, and the warnings.
EMSCRIPTEN_KEEPALIVE const char* PageOpenPanel(const char* path) {
    const std::vector<std::string> warnings = Live().OpenPanel(path);
    JsonLine json = Line();
    json.Open().Key("windows");
    WritePanelWindows(json, Live().Shown());
    json.Key("warnings").OpenArray();
    for (const std::string& warning : warnings) {
        json.String(warning);
    }
    return Give(json.CloseArray().Close());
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

// A left click at a point in the window's panel units: the line the
// bench's panel "click" prints, byte for byte.
EMSCRIPTEN_KEEPALIVE const char* PageClick(int window, double x, double y) {
    const PanelClick click = Live().Shown().Click(static_cast<size_t>(window), x, y);
    JsonLine json = Line();
    WritePanelClick(json, Live().Shown(), static_cast<size_t>(window), x, y, click);
    return Give(json);
}

// The browser's cursor for the one the action area under a point names.
EMSCRIPTEN_KEEPALIVE const char* PageCursor(int window, double x, double y) {
    const std::optional<PanelHit> hit = Live().Shown().HitAt(static_cast<size_t>(window), x, y);
    const PanelHost* host = hit ? Live().Shown().Gauges()[hit->gauge].host : nullptr;
    const MouseRect* area = host != nullptr ? host->ActionAreaAt(hit->face.x, hit->face.y) : nullptr;
    switch (area != nullptr ? area->cursor : NoCursor) {
        case ForwardCursor:
            return "e-resize";
        case BackwardCursor:
            return "w-resize";
        case PressCursor:
            return "pointer";
        default:
            return "default";
    }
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
    const loop::FlightSample& s = Live().LastSample();
    JsonLine json = Line();
    json.Open().Key("time").Number(s.time).Key("pitch").Number(s.pitch).Key("bank").Number(s.bank);
    json.Key("heading").Number(s.heading).Key("pitchSetpoint").Number(s.pitchSetpoint);
    json.Key("bankSetpoint").Number(s.bankSetpoint).Key("heldHeading").Number(s.heldHeading);
    json.Key("commands").OpenArray().Integer(s.commands.heading).Integer(s.commands.pitch).Integer(s.commands.bank);
    json.CloseArray().Key("surfaces").OpenArray().Number(s.surfaces.elevator).Number(s.surfaces.aileron);
    json.Number(s.surfaces.rudder).CloseArray().Key("altitude").Number(s.altitude).Key("airspeed").Number(s.airspeed);
    json.Key("engaged").Bool(s.engaged).Key("vacuum").Number(s.vacuum);
    return Give(json.Close());
}

// The panel's simulator variables (what every gauge of the panel reads), the
// flight host's, the settings block, and the key events since the event
// count given.
EMSCRIPTEN_KEEPALIVE const char* PageInspect(double sinceEvent) {
    JsonLine json = Line();
    json.Open().Key("simulator");
    WriteVariables(json, Live().Shown().Simulator());
    json.Key("flight");
    WriteVariables(json, Live().FlightHost());
    json.Key("block").OpenArray();
    if (const auto* block = static_cast<const AutopilotFacts::SettingsBlock*>(WinShim::HostView(
            AutopilotFacts::SettingsBlockName, sizeof(AutopilotFacts::SettingsBlock), false))) {
        json.Integer(block->rudderSensitivity).Integer(block->aileronSensitivity).Integer(block->elevatorSensitivity);
        json.Integer(block->pitchSetting).Integer(block->bankSetting);
    }
    const auto& events = Live().RecentEvents();
    const uint64_t count = Live().EventCount();
    json.CloseArray().Key("eventCount").Number(static_cast<double>(count)).Key("events").OpenArray();
    const uint64_t firstKept = count - events.size();
    for (size_t i = 0; i < events.size(); ++i) {
        if (static_cast<double>(firstKept + i) < sinceEvent) {
            continue;
        }
        const LivePanel::TimedEvent& timed = events[i];
        json.OpenArray().Number(timed.time).Integer(timed.event.event).Integer(timed.event.value).CloseArray();
    }
    return Give(json.CloseArray().Close());
}

// The scenario's measures once its duration is flown, as `gauge-bench fly`
// prints them; null before.
EMSCRIPTEN_KEEPALIVE const char* PageResponse() {
    if (!Live().ScenarioDone()) {
        return Give(std::string("null"));
    }
    const loop::FlightRecord& record = Live().Record();
    const loop::FlightResponse response = loop::MeasureFlight(record);
    const loop::EnvelopeLimits limits = loop::ModelEnvelope(flight::LightAircraft(), flight::CruiseAltitude);
    return Give(JsonObject()
                    .Raw("trim", TrimJson(record.trim))
                    .Raw("response", ResponseJson(response, loop::OutsideFrom(record, limits, response.from)))
                    .Text());
}

}  // extern "C"
