#include "host/Panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// A placeholder without a size in its line takes this many panel units.
constexpr double PlaceholderUnits = 100.0;

PixelSize PlaceholderFace(const PanelGaugeLine& line) {
    const double width = line.width.value_or(PlaceholderUnits);
    const double height = line.height.value_or(width);
    return {static_cast<int32_t>(std::lround(width)), static_cast<int32_t>(std::lround(height))};
}

// Without a bitmap the window is its size in units, or else just holds its gauges.
PixelSize WindowPixels(const PanelWindow& window, const std::vector<PanelGauge>& gauges) {
    if (!window.background.pixels.empty()) {
        return {window.background.width, window.background.height};
    }
    if (window.config.sizeMm) {
        return {static_cast<int32_t>(std::lround(window.config.sizeMm->width)),
                static_cast<int32_t>(std::lround(window.config.sizeMm->height))};
    }
    double right = 1.0;
    double bottom = 1.0;
    for (size_t index : window.gauges) {
        right = std::max(right, gauges[index].box.x + gauges[index].box.width);
        bottom = std::max(bottom, gauges[index].box.y + gauges[index].box.height);
    }
    return {static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
}

// A gauge takes clicks on its face and wherever its action areas reach past
// it (the autopilot's sensitivity areas do), at the face's scale.
PixelSize ReachOf(const PanelGauge& gauge, PixelSize face) {
    PixelSize reach = face;
    if (gauge.host != nullptr) {
        for (const MouseActionArea& area : gauge.host->ActionAreas()) {
            reach.width = std::max(reach.width, area.box.x + area.box.width);
            reach.height = std::max(reach.height, area.box.y + area.box.height);
        }
    }
    return reach;
}

}  // namespace

Panel::Panel() {
    simulator.LogServiceCalls(false);
}

Panel::~Panel() {
    Close();
}

std::optional<size_t> Panel::WindowNumbered(int number) const {
    for (size_t index = 0; index < windows.size(); ++index) {
        if (windows[index].config.number == number) {
            return index;
        }
    }
    return std::nullopt;
}

void Panel::Warn(const PanelGaugeLine& line, const std::string& what) {
    char key[16];
    std::snprintf(key, sizeof key, "gauge%02d", line.number);
    warnings.push_back(path + ":" + std::to_string(line.line) + ": " + key + ": " + what);
}

PanelHost* Panel::HostFor(const PanelGaugeLine& line, const std::map<std::string, PanelHost*>& adopted,
                          bool& isAdopted) {
    const std::string key = Lower(line.file);
    isAdopted = false;
    PanelHost* host = nullptr;
    if (const auto found = adopted.find(key); found != adopted.end()) {
        isAdopted = true;
        host = found->second;
    } else if (const auto failed = unloadable.find(key); failed != unloadable.end()) {
        Warn(line, failed->second + "; drawn as a placeholder");
        return nullptr;
    } else if (const auto loaded = files.find(key); loaded != files.end()) {
        host = loaded->second.get();
    } else {
        auto made = std::make_unique<PanelHost>();
        made->LogServiceCalls(false);
        made->ShareVariables(simulator);
        std::string error;
        if (!made->Load(line.file, &error)) {
            unloadable[key] = error;
            Warn(line, error + "; drawn as a placeholder");
            return nullptr;
        }
        host = files.emplace(key, std::move(made)).first->second.get();
    }
    const char* name = host->Loaded() ? host->Header().gaugeName : nullptr;
    if (!line.name.empty() && (name == nullptr || Lower(name) != Lower(line.name))) {
        Warn(line, line.file + " holds no gauge '" + line.name + "' (its gauge is '" +
                       (name != nullptr ? name : "") + "'); drawn as a placeholder");
        return nullptr;
    }
    return host;
}

void Panel::LoadBackground(PanelWindow& window, const std::string& folder) {
    const PanelWindowConfig& config = window.config;
    if (config.background.empty()) {
        return;
    }
    const std::string where = path + ":" + std::to_string(config.backgroundLine) + ": file: ";
    std::ifstream file(std::filesystem::path(folder) / config.background, std::ios::binary);
    if (!file.is_open()) {
        warnings.push_back(where + config.background + " cannot be read");
        return;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    if (!DecodeBitmap(bytes.data(), bytes.size(), window.background, error)) {
        warnings.push_back(where + config.background + ": " + error);
        window.background = {};
    }
}

void Panel::Open(const std::string& configPath, const std::map<std::string, PanelHost*>& adopted) {
    Close();
    PanelConfig config = ReadPanelConfig(configPath);
    path = configPath;
    warnings = std::move(config.warnings);
    const std::string folder = std::filesystem::path(configPath).parent_path().string();
    for (PanelWindowConfig& windowConfig : config.windows) {
        PanelWindow& window = windows.emplace_back();
        window.config = std::move(windowConfig);
        LoadBackground(window, folder.empty() ? "." : folder);
        for (const PanelGaugeLine& line : window.config.gauges) {
            PanelGauge gauge;
            gauge.window = windows.size() - 1;
            gauge.line = line;
            gauge.label = line.name.empty() ? line.file : line.file + "!" + line.name;
            gauge.host = HostFor(line, adopted, gauge.adopted);
            if (gauge.host != nullptr && !gauge.adopted) {
                gauge.host->Install();
                gauge.host->Initialize();
            }
            gauge.face = gauge.host != nullptr ? gauge.host->FaceSize() : PixelSize{0, 0};
            gauge.box = GaugeBox(line, gauge.host != nullptr ? gauge.face : PlaceholderFace(line));
            window.gauges.push_back(gauges.size());
            gauges.push_back(std::move(gauge));
        }
        window.pixels = WindowPixels(window, gauges);
        window.scale = WindowScale(window.config, window.pixels);
    }
}

void Panel::PlaceGauge(size_t index, const PanelGaugeLine& line) {
    PanelGauge& gauge = gauges.at(index);
    gauge.line = line;
    gauge.box = GaugeBox(line, gauge.host != nullptr ? gauge.face : PlaceholderFace(line));
    PanelWindow& window = windows[gauge.window];
    window.pixels = WindowPixels(window, gauges);
    window.scale = WindowScale(window.config, window.pixels);
}

void Panel::Close() {
    for (auto gauge = gauges.rbegin(); gauge != gauges.rend(); ++gauge) {
        if (gauge->host != nullptr && !gauge->adopted) {
            gauge->host->Kill();
        }
    }
    gauges.clear();
    windows.clear();
    files.clear();
    unloadable.clear();
    warnings.clear();
}

void Panel::Update() {
    for (const PanelGauge& gauge : gauges) {
        if (gauge.host != nullptr && !gauge.adopted) {
            gauge.host->Update();
        }
    }
}

void Panel::AdvanceTime(uint64_t ms) {
    simulator.AdvanceTime(ms);
}

std::vector<std::string> Panel::TakeErrors() {
    std::vector<std::string> errors = simulator.Errors();
    simulator.ClearErrors();
    for (auto& [name, host] : files) {
        errors.insert(errors.end(), host->Errors().begin(), host->Errors().end());
        host->ClearErrors();
    }
    return errors;
}

std::optional<PanelHit> Panel::HitAt(size_t window, double x, double y) const {
    if (window >= windows.size()) {
        return std::nullopt;
    }
    const std::vector<size_t>& order = windows[window].gauges;
    for (auto index = order.rbegin(); index != order.rend(); ++index) {
        const PanelGauge& gauge = gauges[*index];
        const PixelSize face = gauge.host != nullptr ? gauge.face : PlaceholderFace(gauge.line);
        if (face.width <= 0 || face.height <= 0 || gauge.box.width <= 0.0 || gauge.box.height <= 0.0) {
            continue;
        }
        const PixelPoint pixel = FacePixel(gauge.box, face, x, y);
        const PixelSize reach = ReachOf(gauge, face);
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= reach.width || pixel.y >= reach.height) {
            continue;
        }
        return PanelHit{.gauge = *index, .face = pixel};
    }
    return std::nullopt;
}

PanelClick Panel::Click(size_t window, double x, double y) {
    PanelClick click;
    const std::optional<PanelHit> hit = HitAt(window, x, y);
    if (!hit) {
        return click;
    }
    click.gauge = hit->gauge;
    click.face = hit->face;
    if (PanelHost* host = gauges[hit->gauge].host) {
        click.result = host->Click(hit->face.x, hit->face.y);
    }
    return click;
}
