#include "web/app/LivePanel.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/CompassHeading.h"
#include "host/GaugeFiles.h"
#include "flight/AircraftFigures.h"
#include "flight/FlightModel.h"
#include "loop/EnvelopeWatch.h"
#include "loop/PanelMeaning.h"

namespace {

constexpr size_t EventsKept = 400;

template <typename Item>
void InsertInTimeOrder(std::vector<Item>& items, const Item& item) {
    const auto at = std::upper_bound(items.begin(), items.end(), item.time,
                                     [](double time, const Item& other) { return time < other.time; });
    items.insert(at, item);
}

// Cairo's premultiplied words B, G, R, A become the canvas's straight R, G,
// B, A, in the part of the window drawn again; opaque pixels, nearly all of
// a panel, are copied as they are.
void CopyStraight(const Canvas& canvas, const PixelRect& changed, LivePanel::Picture& picture) {
    const bool resized = picture.width != canvas.Width() || picture.height != canvas.Height();
    picture.width = canvas.Width();
    picture.height = canvas.Height();
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    picture.changed = resized ? PixelRect{0, 0, picture.width, picture.height} : changed;
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    for (int y = picture.changed.y0; y < picture.changed.y1; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = picture.rgba.data() + (static_cast<size_t>(y) * picture.width + picture.changed.x0) * 4;
        for (int x = picture.changed.x0; x < picture.changed.x1; ++x, out += 4) {
            const uint32_t pixel = row[x] >> 24 == 0xFF ? row[x] : canvas.Pixel(x, y);
            // A whole word at a time: red and blue change places, in memory's byte order.
            const uint32_t straight = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
            std::memcpy(out, &straight, 4);
        }
    }
}

}  // namespace

bool LivePanel::StartFlight(const loop::Scenario& flown, std::string* error) {
    scenario = flown;
    trim = flight::TrimmedLevel(flight::LightAircraft(), flight::CruiseAltitude, flight::CruiseAirspeed);
    if (!trim) {
        *error = "the aircraft cannot be trimmed at cruise";
        return false;
    }
    run = std::make_unique<loop::FlightRun>(scenario, flight::LightAircraft(), *trim, noWatcher);
    run->WatchEvents([this](const KeyEventRecord& event) {
        events.push_back({run->Time(), event});
        ++eventCount;
        if (events.size() > EventsKept) {
            events.pop_front();
        }
    });
    if (!run->Prepare(error)) {
        return false;
    }
    record = {.trim = *trim, .responseFrom = loop::ResponseFrom(scenario), .samples = {}};
    last = run->SampleNow();
    record.samples.push_back(last);
    return true;
}

std::vector<std::string> LivePanel::OpenPanel(const std::string& path) {
    renderers.clear();
    std::vector<std::string> warnings = panel.Open(path, run->Host());
    renderers.resize(Shown().Windows().size());
    pictures.resize(Shown().Windows().size());
    UpdatePanel();
    return warnings;
}

bool LivePanel::Relayout(const std::string& path) {
    const PanelConfig config = ReadPanelConfig(path);
    std::vector<std::pair<size_t, const PanelGaugeLine*>> lines;
    for (size_t window = 0; window < config.windows.size(); ++window) {
        for (const PanelGaugeLine& line : config.windows[window].gauges) {
            lines.emplace_back(window, &line);
        }
    }
    const std::vector<PanelGauge>& gauges = Shown().Gauges();
    if (config.windows.size() != Shown().Windows().size() || lines.size() != gauges.size()) {
        return false;
    }
    for (size_t i = 0; i < gauges.size(); ++i) {
        const PanelGaugeLine& line = *lines[i].second;
        if (lines[i].first != gauges[i].window || line.file != gauges[i].line.file ||
            line.name != gauges[i].line.name) {
            return false;
        }
    }
    for (size_t i = 0; i < gauges.size(); ++i) {
        if (!Shown().PlaceGauge(i, *lines[i].second)) {
            return false;
        }
    }
    // Boxes moved without any face changing: every window composed anew.
    renderers.clear();
    renderers.resize(Shown().Windows().size());
    return true;
}

double LivePanel::Time() const {
    return run ? run->Time() : 0.0;
}

bool LivePanel::ScenarioDone() const {
    return run && run->Time() >= scenario.duration - 1e-9;
}

int LivePanel::AdvanceTo(double seconds) {
    int steps = 0;
    while (run && run->Time() + 1e-9 < seconds) {
        run->Step();
        last = run->SampleNow();
        // A live flight has no end and keeps no record.
        if (std::isfinite(scenario.duration) && last.time <= scenario.duration + 1e-9) {
            record.samples.push_back(last);
        }
        ++steps;
    }
    return steps;
}

void LivePanel::UpdatePanel() {
    panel.Update();
}

const LivePanel::Picture& LivePanel::Draw(size_t window) {
    if (!renderers.at(window)) {
        // A pop-up's gauges first run when the page first draws it.
        panel.Shown().ShowWindow(window);
        renderers[window] = std::make_unique<PanelWindowRenderer>(Shown(), window);
    }
    PanelWindowRenderer& renderer = *renderers[window];
    Picture& picture = pictures[window];
    const Canvas& canvas = renderer.Render();
    picture.redrawn = renderer.Redrawn();
    if (picture.redrawn) {
        CopyStraight(canvas, renderer.Changed(), picture);
    }
    picture.problems = renderer.Problems();
    return picture;
}

void LivePanel::Upset(std::optional<double> pitch, std::optional<double> bank, std::optional<double> headingChange) {
    std::optional<double> heading;
    if (headingChange) {
        heading = CompassHeading(loop::PanelAttitudeOf(run->Aircraft()).heading + *headingChange);
    }
    InsertInTimeOrder(scenario.upsets, loop::Upset{.time = Time(), .pitch = pitch, .bank = bank, .heading = heading});
}

void LivePanel::Gust(double north, double east, double up, double duration) {
    InsertInTimeOrder(scenario.gusts,
                      loop::Gust{.time = Time(), .duration = duration, .north = north, .east = east, .up = up});
}

void LivePanel::Turbulence(double intensity) {
    if (intensity <= 0.0) {
        run->SetTurbulence(std::nullopt);
        return;
    }
    run->SetTurbulence(loop::TurbulenceSetup{.seed = eventCount + 1, .intensity = intensity});
}

void LivePanel::Inputs(double vacuum, double engine) {
    InsertInTimeOrder(scenario.inputs,
                      loop::PanelInputs{.time = Time(), .vacuum = vacuum, .engines = {engine, 0.0, 0.0, 0.0}});
}

std::optional<std::string> LivePanel::OutsideEnvelope() const {
    const loop::FlightRecord now{.trim = record.trim, .responseFrom = 0.0, .samples = {last}};
    const std::vector<loop::EnvelopeExit> exits =
        loop::EnvelopeExits(now, loop::ModelEnvelope(flight::LightAircraft(), flight::CruiseAltitude));
    return exits.empty() ? std::nullopt : std::optional<std::string>(exits.front().what);
}

LivePanel& Live() {
    static LivePanel* const panel = new LivePanel;
    return *panel;
}
