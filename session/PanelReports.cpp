#include "session/PanelReports.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "winshim/ShimControl.h"

namespace {

std::string_view TokenKey(int32_t token, char (&text)[16]) {
    const char* end = std::to_chars(text, text + sizeof text, token).ptr;
    return std::string_view(text, static_cast<size_t>(end - text));
}

void Box(JsonLine& json, double x, double y, double width, double height) {
    json.OpenArray().Number(x).Number(y).Number(width).Number(height).CloseArray();
}

}  // namespace

// Written straight from the host's own records of the last update.
void WriteElements(JsonLine& json, const PanelHost& host) {
    json.OpenArray();
    host.VisitElements([&](const ElementView& element) {
        const ElementCommon& record = *element.record;
        json.Open()
            .Key("index").Integer(element.index)
            .Key("kind").Integer(record.kind)
            .Key("resource").Integer(record.resourceId)
            .Key("x").Integer(record.position.x)
            .Key("y").Integer(record.position.y)
            .Key("sources").OpenArray();
        for (const SourceValue& source : element.sources) {
            json.Open().Key("token").Integer(source.token).Key("raw").Number(source.raw);
            json.Key("shown").Number(source.shown).Close();
        }
        json.CloseArray();
        if (element.text != nullptr) {
            json.Key("text").String(*element.text);
        }
        json.Close();
    });
    json.CloseArray();
}

void WriteVariables(JsonLine& json, const PanelHost& host) {
    char name[16];
    json.Open();
    host.VisitVariables([&](int32_t token, double value) { json.Key(TokenKey(token, name)).Number(value); });
    json.Close();
}

void WriteActionAreas(JsonLine& json, const PanelHost& host, const PanelGauge* onPanel) {
    json.OpenArray();
    for (const MouseActionArea& area : host.ActionAreas()) {
        const MouseRect& entry = *area.entry;
        json.Open().Key("entry").Integer(area.entryIndex).Key("box");
        Box(json, area.box.x, area.box.y, area.box.width, area.box.height);
        if (onPanel != nullptr && onPanel->face.width > 0 && onPanel->face.height > 0) {
            const double x = onPanel->box.width / onPanel->face.width;
            const double y = onPanel->box.height / onPanel->face.height;
            json.Key("units");
            Box(json, onPanel->box.x + area.box.x * x, onPanel->box.y + area.box.y * y, area.box.width * x,
                area.box.height * y);
        }
        json.Key("cursor").Integer(entry.cursor).Key("flags").Number(entry.mouseFlags);
        json.Key("event").Integer(entry.eventId).Key("routine").Bool(entry.routine != nullptr).Close();
    }
    json.CloseArray();
}

void WriteKeyEvents(JsonLine& json, const std::vector<PanelHost*>& hosts) {
    uint64_t dropped = 0;
    json.Key("events").OpenArray();
    for (PanelHost* host : hosts) {
        for (const KeyEventRecord& event : host->KeyEvents()) {
            json.OpenArray().Integer(event.event).Integer(event.value).CloseArray();
        }
        dropped += host->DroppedKeyEvents();
        host->ClearKeyEvents();
    }
    json.CloseArray();
    if (dropped != 0) {
        json.Key("dropped").Number(static_cast<double>(dropped));
    }
    if (!WinShim::HelpRequests().empty()) {
        json.Key("help").OpenArray();
        for (const WinShim::HelpRequest& request : WinShim::HelpRequests()) {
            json.OpenArray().String(request.file).Number(request.command).Number(static_cast<double>(request.data));
            json.CloseArray();
        }
        json.CloseArray();
        WinShim::ClearHelpRequests();
    }
}

void WritePanelWindows(JsonLine& json, const Panel& panel) {
    json.OpenArray();
    for (const PanelWindow& window : panel.Windows()) {
        json.Open().Key("window").Integer(window.config.number).Key("title").String(window.config.title);
        json.Key("visible").Bool(window.config.visible).Key("shown").Bool(window.shown);
        json.Key("pixels").OpenArray().Integer(window.pixels.width).Integer(window.pixels.height).CloseArray();
        json.Key("scale").OpenArray().Number(window.scale.x).Number(window.scale.y).CloseArray();
        json.Key("gauges").OpenArray();
        for (size_t index : window.gauges) {
            const PanelGauge& gauge = panel.Gauges()[index];
            json.Open().Key("gauge").Integer(gauge.line.number).Key("name").String(gauge.label);
            json.Key("line").Integer(gauge.line.line).Key("loaded").Bool(gauge.host != nullptr);
            json.Key("face").OpenArray().Integer(gauge.face.width).Integer(gauge.face.height).CloseArray();
            const PanelBox pixels = InPixels(gauge.box, window.scale);
            json.Key("units");
            Box(json, gauge.box.x, gauge.box.y, gauge.box.width, gauge.box.height);
            json.Key("pixels");
            Box(json, pixels.x, pixels.y, pixels.width, pixels.height);
            json.Close();
        }
        json.CloseArray().Close();
    }
    json.CloseArray();
}

void WritePanelGauge(JsonLine& json, const Panel& panel, size_t index) {
    const PanelGauge& gauge = panel.Gauges()[index];
    json.Key("window").Integer(panel.Windows()[gauge.window].config.number).Key("gauge").Integer(gauge.line.number);
    json.Key("name").String(gauge.label);
}

void WritePanelClick(JsonLine& json, const Panel& panel, size_t window, double x, double y, const PanelClick& click) {
    json.Open().Key("click").Open();
    if (!click.gauge) {
        // Where it landed, so that a user can tell a gap between gauges from
        // a point off the window.
        const PanelWindow& shown = panel.Windows()[window];
        const double px = std::floor(x * shown.scale.x);
        const double py = std::floor(y * shown.scale.y);
        json.Key("window").Integer(shown.config.number).Key("gauge").Raw("null");
        json.Key("units").OpenArray().Number(x).Number(y).CloseArray();
        json.Key("pixel").OpenArray().Number(px).Number(py).CloseArray();
        json.Key("inWindow").Bool(px >= 0 && py >= 0 && px < shown.pixels.width && py < shown.pixels.height);
        json.Close().Close();
        return;
    }
    WritePanelGauge(json, panel, *click.gauge);
    json.Key("face").OpenArray().Integer(click.face.x).Integer(click.face.y).CloseArray();
    const PanelGauge& gauge = panel.Gauges()[*click.gauge];
    json.Key("placeholder").Bool(gauge.host == nullptr).Key("hit").Bool(click.result.hit);
    if (click.result.hit) {
        json.Key("entry").Integer(click.result.entryIndex)
            .Key("cursor").Integer(click.result.area->cursor)
            .Key("routine").Bool(click.result.routineCalled)
            .Key("result").Integer(click.result.routineResult)
            .Key("event").Integer(click.result.eventSent);
    }
    json.Close().Close();
}

std::vector<PanelHost*> PanelHosts(const Panel& panel) {
    std::vector<PanelHost*> hosts;
    for (const PanelGauge& gauge : panel.Gauges()) {
        if (gauge.host != nullptr && std::find(hosts.begin(), hosts.end(), gauge.host) == hosts.end()) {
            hosts.push_back(gauge.host);
        }
    }
    return hosts;
}
