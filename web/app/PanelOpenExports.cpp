// What the page's script calls to show a panel of the user's own and edit
// it: the gauges as the host laid them out, the scenario's length, the
// model's range, and a paused panel brought up to date after a click.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "session/JsonWriter.h"
#include "web/app/LivePanel.h"

namespace {

std::string& Answer() {
    static std::string* const text = new std::string;
    return *text;
}

const char* Give(std::string text) {
    Answer() = std::move(text);
    return Answer().c_str();
}

std::string GaugeJson(const PanelGauge& gauge) {
    const PanelBox& box = gauge.box;
    return JsonObject()
        .Number("window", static_cast<double>(gauge.window))
        .Number("number", gauge.line.number)
        .Number("line", gauge.line.line)
        .String("label", gauge.label)
        .Bool("placeholder", gauge.host == nullptr)
        .Raw("box", JsonArray({JsonNumber(box.x), JsonNumber(box.y), JsonNumber(box.width), JsonNumber(box.height)}))
        .Raw("face", JsonArray({JsonNumber(gauge.face.width), JsonNumber(gauge.face.height)}))
        .Bool("hasWidth", gauge.line.width.has_value())
        .Bool("hasHeight", gauge.line.height.has_value())
        .Text();
}

std::string WindowJson(const PanelWindow& window) {
    return JsonObject()
        .Number("window", window.config.number)
        .String("title", window.config.title)
        .Bool("visible", window.config.visible)
        .Raw("pixels", JsonArray({JsonNumber(window.pixels.width), JsonNumber(window.pixels.height)}))
        .Raw("scale", JsonArray({JsonNumber(window.scale.x), JsonNumber(window.scale.y)}))
        .Text();
}

}  // namespace

extern "C" {

// Where the next panel opened finds the gauges' modules: each panel opened
// gets fresh copies, so that no gauge keeps the statics of the last one.
EMSCRIPTEN_KEEPALIVE void PageModuleFolder(const char* folder) {
    setenv("GAUGE_MODULE_DIR", folder, 1);
}

// The panel's windows and gauges as the host lays them out.
EMSCRIPTEN_KEEPALIVE const char* PageLayout() {
    std::vector<std::string> windows;
    for (const PanelWindow& window : Live().Shown().Windows()) {
        windows.push_back(WindowJson(window));
    }
    std::vector<std::string> gauges;
    for (const PanelGauge& gauge : Live().Shown().Gauges()) {
        gauges.push_back(GaugeJson(gauge));
    }
    return Give(JsonObject().Raw("windows", JsonArray(windows)).Raw("gauges", JsonArray(gauges)).Text());
}

// The open panel's gauges placed again by the file's numbers now; 0 when
// the file names other gauges and must be opened anew.
EMSCRIPTEN_KEEPALIVE int PageRelayout(const char* path) {
    return Live().Relayout(path) ? 1 : 0;
}

// The pixels of a window its last drawing changed: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int32_t* PageChangedPixels(int window) {
    static int32_t box[4];
    const PixelRect& changed = Live().Drawn(static_cast<size_t>(window)).changed;
    box[0] = changed.x0;
    box[1] = changed.y0;
    box[2] = changed.x1 - changed.x0;
    box[3] = changed.y1 - changed.y0;
    return box;
}

// The flight's length in seconds; infinity for the live flight.
EMSCRIPTEN_KEEPALIVE double PageDuration() {
    return Live().Duration();
}

// The bound of the model's range the aircraft is beyond now, empty within it.
EMSCRIPTEN_KEEPALIVE const char* PageOutside() {
    return Give(Live().OutsideEnvelope().value_or(""));
}

// A panel update of the flight's gauges without moving the flight on, as
// the simulator goes on updating the panel while paused: a knob clicked
// then turns at once.
EMSCRIPTEN_KEEPALIVE void PageUpdateFlightGauges() {
    Live().FlightHost().Update();
}

}  // extern "C"
