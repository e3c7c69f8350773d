#include "host/Panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/FolderLookup.h"
#include "host/QuotedInput.h"
#include "host/WholeFile.h"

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

// The window's pixels as its bitmap or size_mm give them, before any gauge.
std::optional<PixelSize> KnownPixels(const PanelWindow& window) {
    if (!window.background.pixels.empty()) {
        return PixelSize{window.background.width, window.background.height};
    }
    if (window.config.sizeMm) {
        return PixelSize{static_cast<int32_t>(std::lround(window.config.sizeMm->width)),
                         static_cast<int32_t>(std::lround(window.config.sizeMm->height))};
    }
    return std::nullopt;
}

// Without either the window just holds its gauges, each of which lies within bounds.
PixelSize ExtentOf(const PanelWindow& window, const std::vector<PanelGauge>& gauges) {
    double right = 1.0;
    double bottom = 1.0;
    for (size_t index : window.gauges) {
        right = std::max(right, gauges[index].box.x + gauges[index].box.width);
        bottom = std::max(bottom, gauges[index].box.y + gauges[index].box.height);
    }
    return {static_cast<int32_t>(std::min<double>(std::ceil(right), MaximumWindowSide)),
            static_cast<int32_t>(std::min<double>(std::ceil(bottom), MaximumWindowSide))};
}

bool HasRoutine(PanelHost& host, bool (*named)(const GaugeHeader&)) {
    return host.Loaded() && named(host.Header());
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

std::string Panel::Where(const PanelGaugeLine& line) const {
    char key[16];
    std::snprintf(key, sizeof key, "gauge%02d", line.number);
    return path + ":" + std::to_string(line.line) + ": " + key + ": ";
}

void Panel::Warn(const PanelGaugeLine& line, const std::string& what) {
    Note(Where(line) + what);
}

// As many warnings again as the reader keeps, then only their count: a
// file of many bad lines grows no output.
void Panel::Note(std::string warning) {
    if (warnings.size() < 2 * MostPanelWarnings) {
        warnings.push_back(std::move(warning));
    } else {
        ++warningsLeftOut;
    }
}

void Panel::SetGaugeFolders(GaugeFolders folders) {
    gaugeFolders = std::move(folders);
}

PanelHost* Panel::HostFor(const PanelGaugeLine& line, bool& isAdopted) {
    const std::string key = Lower(line.file);
    isAdopted = false;
    PanelHost* host = nullptr;
    if (const auto found = adoptedHosts.find(key); found != adoptedHosts.end()) {
        isAdopted = true;
        host = found->second;
    } else if (const auto failed = unloadable.find(key); failed != unloadable.end()) {
        Warn(line, failed->second + "; drawn as a placeholder");
        return nullptr;
    } else {
        std::string why;
        const std::optional<std::string> file = FindGaugeFile(line.file, gaugeFolders, why);
        if (!file) {
            unloadable[key] = why;
            Warn(line, why + "; drawn as a placeholder");
            return nullptr;
        }
        // Names in any case reach one file, loaded once.
        if (const auto loaded = files.find(*file); loaded != files.end()) {
            host = loaded->second.get();
        } else {
            auto made = std::make_unique<PanelHost>();
            made->LogServiceCalls(false);
            made->ShareVariables(simulator);
            std::string error;
            if (!made->Load(*file, &error)) {
                // Found but damaged is no missing gauge: the panel is broken.
                unloadable[key] = error;
                faults.push_back(Where(line) + error + "; drawn as a placeholder");
                return nullptr;
            }
            host = files.emplace(*file, std::move(made)).first->second.get();
        }
    }
    const char* name = host->Loaded() ? host->Header().gaugeName : nullptr;
    if (!line.name.empty() && (name == nullptr || Lower(name) != Lower(line.name))) {
        Warn(line, QuotedInput(line.file) + " holds no gauge " + QuotedInput(line.name) + " (its gauge is " +
                       QuotedInput(name != nullptr ? std::string_view(name, strnlen(name, 64)) : "") +
                       "); drawn as a placeholder");
        return nullptr;
    }
    return host;
}

// The background is a bitmap of the panel's folder, named alone, in any case.
void Panel::LoadBackground(PanelWindow& window, const std::string& folder) {
    const PanelWindowConfig& config = window.config;
    if (config.background.empty()) {
        return;
    }
    const std::string where = path + ":" + std::to_string(config.backgroundLine) + ": file: ";
    if (const std::string fault = FileNameFault(config.background); !fault.empty()) {
        Note(where + QuotedInput(config.background) + " is " + fault + "; a window names its bitmap alone, in the panel's folder");
        return;
    }
    const std::optional<std::string> file = FindInFolder(folder, config.background);
    if (!file) {
        Note(where + "no bitmap " + QuotedInput(config.background) + " in " + folder);
        return;
    }
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWholeFile(*file, MaximumBackgroundBytes, bytes, &error) ||
        !DecodeBitmap(bytes.data(), bytes.size(), window.background, error)) {
        Note(where + QuotedInput(config.background) + ": " + error);
        window.background = {};
    }
}

// A box beyond the bounds is left out: its drawing would take unbounded
// memory, or a matrix that cannot be inverted.
bool Panel::BoxFits(const PanelGaugeLine& line, const PanelBox& box, const PanelWindow& window,
                    std::optional<PixelSize> known) {
    const PanelBox pixels = InPixels(box, window.scale);
    const double side = MaximumWindowSide;
    const double width = known ? known->width : 0.0;
    const double height = known ? known->height : 0.0;
    const bool fits = pixels.width >= 1.0 && pixels.height >= 1.0 && pixels.width <= side && pixels.height <= side &&
                      pixels.x >= -side && pixels.y >= -side && pixels.x + pixels.width <= width + side &&
                      pixels.y + pixels.height <= height + side;
    if (!fits) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "a box of %.6g x %.6g pixels at %.6g, %.6g, beyond the 1 to %d pixels a side a gauge takes "
                      "within %d pixels of its window; left out",
                      pixels.width, pixels.height, pixels.x, pixels.y, MaximumWindowSide, MaximumWindowSide);
        Warn(line, what);
    }
    return fits;
}

void Panel::InstallGauge(PanelHost& host) {
    // Each routine only where the header names one, as the simulator calls them.
    if (HasRoutine(host, [](const GaugeHeader& h) { return h.installRoutine != nullptr; })) {
        host.Install();
    }
    if (HasRoutine(host, [](const GaugeHeader& h) { return h.initializeRoutine != nullptr; })) {
        host.Initialize();
    }
}

// Loads, installs and lays out a gauge; false when its box, once its face is
// known, lies beyond the bounds (the gauge killed again).
bool Panel::MakeLive(PanelGauge& gauge, const PanelWindow& window, std::optional<PixelSize> known) {
    gauge.pending = false;
    gauge.host = HostFor(gauge.line, gauge.adopted);
    const bool runs = gauge.host != nullptr && !gauge.adopted;
    if (runs) {
        InstallGauge(*gauge.host);
    }
    // The face's size is known once the gauge is installed.
    gauge.face = gauge.host != nullptr ? gauge.host->FaceSize() : PixelSize{0, 0};
    gauge.box = GaugeBox(gauge.line, gauge.host != nullptr ? gauge.face : PlaceholderFace(gauge.line));
    const bool faceless = gauge.host != nullptr && (gauge.face.width <= 0 || gauge.face.height <= 0);
    if (!faceless && !BoxFits(gauge.line, gauge.box, window, known)) {
        if (runs && HasRoutine(*gauge.host, [](const GaugeHeader& h) { return h.killRoutine != nullptr; })) {
            gauge.host->Kill();
        }
        return false;
    }
    return true;
}

void Panel::SizeWindow(PanelWindow& window) {
    const std::optional<PixelSize> known = KnownPixels(window);
    window.pixels = known ? *known : ExtentOf(window, gauges);
    window.scale = WindowScale(window.config, window.pixels);
}

void Panel::OpenWindow(PanelWindowConfig windowConfig, const std::string& folder) {
    PanelWindow window;
    window.config = std::move(windowConfig);
    window.shown = window.config.visible;
    LoadBackground(window, folder);
    const std::optional<PixelSize> known = KnownPixels(window);
    if (known && (known->width < 1 || known->height < 1 || known->width > MaximumWindowSide ||
                  known->height > MaximumWindowSide)) {
        const bool fromBitmap = !window.background.pixels.empty();
        char section[24];
        std::snprintf(section, sizeof section, "[Window%02d]", window.config.number);
        Note(path + ":" + std::to_string(fromBitmap ? window.config.backgroundLine : window.config.line) +
                           ": " + (fromBitmap ? "file" : section) + ": a window of " + std::to_string(known->width) +
                           " x " + std::to_string(known->height) + " pixels, beyond the 1 to " +
                           std::to_string(MaximumWindowSide) + " a side a window takes; the window is left out");
        return;
    }
    window.pixels = known.value_or(PixelSize{MaximumWindowSide, MaximumWindowSide});
    window.scale = WindowScale(window.config, window.pixels);
    const size_t windowIndex = windows.size();
    for (const PanelGaugeLine& line : window.config.gauges) {
        // A box the line gives whole is checked before its gauge runs.
        if (line.width && line.height && !BoxFits(line, GaugeBox(line, {1, 1}), window, known)) {
            continue;
        }
        PanelGauge gauge;
        gauge.window = windowIndex;
        gauge.line = line;
        gauge.label = line.name.empty() ? line.file : line.file + "!" + line.name;
        if (window.shown) {
            if (!MakeLive(gauge, window, known)) {
                continue;
            }
        } else {
            // Looked up now, so that a missing gauge is said with the rest;
            // laid out from its line alone until it is shown.
            std::string why;
            const std::string key = Lower(line.file);
            if (!adoptedHosts.contains(key) && !unloadable.contains(key) &&
                !FindGaugeFile(line.file, gaugeFolders, why)) {
                unloadable[key] = why;
                Warn(line, why + "; drawn as a placeholder");
            }
            gauge.pending = !unloadable.contains(key);
            gauge.box = GaugeBox(line, PlaceholderFace(line));
            if (!BoxFits(line, gauge.box, window, known)) {
                continue;
            }
        }
        window.gauges.push_back(gauges.size());
        gauges.push_back(std::move(gauge));
    }
    SizeWindow(window);
    windows.push_back(std::move(window));
}

std::vector<std::string> Panel::ShowWindow(size_t index) {
    if (index >= windows.size() || windows[index].shown) {
        return {};
    }
    PanelWindow& window = windows[index];
    window.shown = true;
    const size_t warningsBefore = warnings.size();
    const size_t faultsBefore = faults.size();
    const std::optional<PixelSize> known = KnownPixels(window);
    std::vector<size_t> kept;
    std::vector<PanelHost*> installed;
    for (size_t gauge : window.gauges) {
        if (!gauges[gauge].pending) {
            kept.push_back(gauge);
        } else if (MakeLive(gauges[gauge], window, known)) {
            kept.push_back(gauge);
            if (gauges[gauge].host != nullptr && !gauges[gauge].adopted) {
                installed.push_back(gauges[gauge].host);
            }
        }
    }
    window.gauges = std::move(kept);
    SizeWindow(window);
    // Drawn after the panel's next update, as the simulator shows a window.
    for (PanelHost* host : installed) {
        if (HasRoutine(*host, [](const GaugeHeader& h) { return h.updateRoutine != nullptr; })) {
            host->Update();
        }
    }
    std::vector<std::string> lines(warnings.begin() + static_cast<std::ptrdiff_t>(warningsBefore), warnings.end());
    lines.insert(lines.end(), faults.begin() + static_cast<std::ptrdiff_t>(faultsBefore), faults.end());
    return lines;
}

void Panel::Open(const std::string& configPath, const std::map<std::string, PanelHost*>& adopted) {
    Close();
    PanelConfig config = ReadPanelConfig(configPath);
    path = configPath;
    if (!config.failure.empty()) {
        unreadable = true;
        faults.push_back(config.failure);
        return;
    }
    warnings = std::move(config.warnings);
    adoptedHosts = adopted;
    const std::string folder = std::filesystem::path(configPath).parent_path().string();
    for (PanelWindowConfig& windowConfig : config.windows) {
        OpenWindow(std::move(windowConfig), folder.empty() ? "." : folder);
    }
    if (config.windows.empty()) {
        faults.push_back(path + ": no [WindowNN] section: no panel");
    } else if (windows.empty()) {
        faults.push_back(path + ": none of its " + std::to_string(config.windows.size()) + " windows can be drawn");
    }
    if (warningsLeftOut > 0) {
        warnings.push_back(path + ": " + std::to_string(warningsLeftOut) + " more warnings about its gauges left out");
    }
    const bool anyLoaded =
        std::any_of(gauges.begin(), gauges.end(), [](const PanelGauge& g) { return g.host || g.pending; });
    if (!gauges.empty() && !anyLoaded && faults.empty()) {
        faults.push_back(path + ": none of its " + std::to_string(gauges.size()) +
                         " gauges could be loaded from the gauge folders");
    }
}

bool Panel::PlaceGauge(size_t index, const PanelGaugeLine& line) {
    PanelGauge& gauge = gauges.at(index);
    PanelWindow& window = windows[gauge.window];
    const std::optional<PixelSize> known = KnownPixels(window);
    const PanelBox box = GaugeBox(line, gauge.host != nullptr ? gauge.face : PlaceholderFace(line));
    if (!BoxFits(line, box, window, known)) {
        return false;
    }
    gauge.line = line;
    gauge.box = box;
    SizeWindow(window);
    return true;
}

void Panel::Close() {
    for (auto gauge = gauges.rbegin(); gauge != gauges.rend(); ++gauge) {
        if (gauge->host != nullptr && !gauge->adopted &&
            HasRoutine(*gauge->host, [](const GaugeHeader& h) { return h.killRoutine != nullptr; })) {
            gauge->host->Kill();
        }
    }
    gauges.clear();
    windows.clear();
    files.clear();
    unloadable.clear();
    adoptedHosts.clear();
    warnings.clear();
    faults.clear();
    warningsLeftOut = 0;
    unreadable = false;
}

void Panel::Update() {
    for (const PanelGauge& gauge : gauges) {
        if (gauge.host != nullptr && !gauge.adopted &&
            HasRoutine(*gauge.host, [](const GaugeHeader& h) { return h.updateRoutine != nullptr; })) {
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
    ShowWindow(window);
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
