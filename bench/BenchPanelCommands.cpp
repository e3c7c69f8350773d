// The panel commands: "panel PANEL.CFG" opens a panel configuration, and
// while one is open render, frame, animation, click, areas, elements,
// events, vars, set, get, update and advance act on the whole panel: one
// simulator, every gauge; unload or close closes it.
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include "bench/BenchSession.h"
#include "session/JsonWriter.h"
#include "session/PanelReports.h"
#if defined(GAUGE_BENCH_RENDERER)
#include "host/render/PanelWindowRenderer.h"
#endif

namespace {

Panel& RequirePanel(BenchSession& session) {
    if (session.OpenPanel() == nullptr) {
        throw CommandError{"no panel open"};
    }
    return *session.OpenPanel();
}

// The arguments without "--window N", and the window N names (its index).
struct WindowChoice {
    Arguments rest;
    std::optional<size_t> window;
};

WindowChoice ChooseWindow(const Panel& panel, const Arguments& arguments, std::string_view usage) {
    WindowChoice choice;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--window") {
            choice.rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size() || choice.window) {
            throw CommandError{"usage: " + std::string(usage)};
        }
        const auto number = static_cast<int>(ReadInteger(arguments[++i], "window", 0, 9999));
        choice.window = panel.WindowNumbered(number);
        if (!choice.window) {
            throw CommandError{"the panel has no [Window" + std::string(number < 10 ? "0" : "") +
                               std::to_string(number) + "]"};
        }
    }
    return choice;
}

// The windows a command draws: the one chosen, or all of them.
std::vector<size_t> WindowsOf(const Panel& panel, const WindowChoice& choice) {
    if (choice.window) {
        return {*choice.window};
    }
    std::vector<size_t> all(panel.Windows().size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    if (all.empty()) {
        throw CommandError{"the panel has no window"};
    }
    return all;
}

// A hidden window's gauges first run when a command draws or clicks it; what
// that raised is said before the command's own line.
void ShowWindows(BenchSession& session, Panel& panel, const std::vector<size_t>& windows) {
    for (size_t window : windows) {
        for (const std::string& warning : panel.ShowWindow(window)) {
            session.Print(session.Line().Open().Key("warning").String(warning).Close());
        }
    }
}

// PATH.png for the one window chosen, PATH-windowNN.png for each of all.
std::string PathFor(const std::string& path, const Panel& panel, size_t window, bool one) {
    if (one) {
        return path;
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-window%02d.png", panel.Windows()[window].config.number);
    return path.substr(0, path.size() - 4) + suffix;
}

// "panel PANEL.CFG [--gauges DIR]...": gauges looked up in the bench's own
// folder, then in each DIR.
GaugeFolders GaugeFoldersOf(const Arguments& arguments) {
    GaugeFolders folders = DefaultGaugeFolders();
    for (size_t i = 1; i < arguments.size(); i += 2) {
        if (arguments[i] != "--gauges" || i + 1 >= arguments.size()) {
            throw CommandError{"usage: panel PANEL.CFG [--gauges DIR]..."};
        }
        folders.named.push_back(arguments[i + 1]);
    }
    return folders;
}

void OpenPanelFile(BenchSession& session, const Arguments& arguments) {
    const GaugeFolders folders = GaugeFoldersOf(arguments);
    Panel& panel = session.NewPanel();
    panel.SetGaugeFolders(folders);
    panel.Open(arguments[0]);
    for (const std::string& warning : panel.Warnings()) {
        session.Print(session.Line().Open().Key("warning").String(warning).Close());
    }
    if (panel.Unreadable()) {
        throw CommandError{"panel: " + panel.Faults().front(), 2};
    }
    panel.Update();
    JsonLine json = session.Line();
    json.Open().Key("panel").Open().Key("path").String(arguments[0]).Key("windows");
    WritePanelWindows(json, panel);
    session.Print(json.Close().Close());
    // Every fault a line; the last one fails the command.
    const std::vector<std::string>& faults = panel.Faults();
    for (size_t i = 0; i + 1 < faults.size(); ++i) {
        session.Print(JsonObject().String("error", "panel: " + faults[i]).Text());
    }
    if (!faults.empty()) {
        throw CommandError{"panel: " + faults.back()};
    }
}

// A magnified window is streamed row by row, but its file still grows with
// it: a side beyond this is refused before any drawing.
constexpr int LargestScaledSide = 16384;

void RequireScaledSize(const Panel& panel, size_t window, int scale) {
    const PixelSize pixels = panel.Windows()[window].pixels;
    if (int64_t{pixels.width} * scale > LargestScaledSide || int64_t{pixels.height} * scale > LargestScaledSide) {
        throw CommandError{"render: window " + std::to_string(panel.Windows()[window].config.number) + " at scale " +
                           std::to_string(scale) + " would be over " + std::to_string(LargestScaledSide) +
                           " pixels on a side"};
    }
}

void Render(BenchSession& session, const Arguments& arguments) {
    constexpr std::string_view usage = "render PATH.png [SCALE] [--window N]";
    Panel& panel = RequirePanel(session);
    const WindowChoice choice = ChooseWindow(panel, arguments, usage);
    if (choice.rest.empty() || choice.rest.size() > 2) {
        throw CommandError{"usage: " + std::string(usage)};
    }
    RequirePng("render", choice.rest[0]);
    const int scale = choice.rest.size() == 2 ? static_cast<int>(ReadInteger(choice.rest[1], "scale", 1, 16)) : 1;
    for (size_t window : WindowsOf(panel, choice)) {
        RequireScaledSize(panel, window, scale);
    }
#if defined(GAUGE_BENCH_RENDERER)
    ShowWindows(session, panel, WindowsOf(panel, choice));
    for (size_t window : WindowsOf(panel, choice)) {
        // A window sized by its gauges may have grown with those just shown.
        RequireScaledSize(panel, window, scale);
        const std::string path = PathFor(choice.rest[0], panel, window, choice.window.has_value());
        RenderResult rendered = RenderPanelWindow(panel, window);
        std::string error;
        if (!WritePng(rendered.canvas, path, &error, scale)) {
            rendered.problems.push_back(error);
        }
        if (!rendered.problems.empty()) {
            throw CommandError{"render: " + rendered.problems.front()};
        }
        JsonLine json = session.Line();
        json.Open().Key("render").Open().Key("window").Integer(panel.Windows()[window].config.number);
        json.Key("path").String(path).Key("width").Integer(rendered.canvas.Width() * scale);
        session.Print(json.Key("height").Integer(rendered.canvas.Height() * scale).Close().Close());
    }
#else
    throw CommandError{std::string("render: ") + NoRenderer};
#endif
}

void Frame(BenchSession& session, const Arguments& arguments) {
    constexpr std::string_view usage = "frame DELAY_MS [RRGGBB] [--window N]";
    Panel& panel = RequirePanel(session);
    const WindowChoice choice = ChooseWindow(panel, arguments, usage);
    if (choice.rest.empty() || choice.rest.size() > 2) {
        throw CommandError{"usage: " + std::string(usage)};
    }
    const auto delayMs = static_cast<int>(ReadInteger(choice.rest[0], "frame delay", 0, 65535));
    const auto backdrop = choice.rest.size() == 2 ? ReadHexColour(choice.rest[1], "backdrop") : -1;
#if defined(GAUGE_BENCH_RENDERER)
    ShowWindows(session, panel, WindowsOf(panel, choice));
    for (size_t window : WindowsOf(panel, choice)) {
        const RenderResult rendered = RenderPanelWindow(panel, window);
        if (!rendered.problems.empty()) {
            throw CommandError{"frame: " + rendered.problems.front()};
        }
        auto [animation, made] = session.Pictures().windowAnimations.try_emplace(window, PngCompression::Compact);
        AddFrame(animation->second, rendered.canvas, delayMs, backdrop);
    }
#else
    (void)delayMs;
    (void)backdrop;
    throw CommandError{std::string("frame: ") + NoRenderer};
#endif
}

void Animate(BenchSession& session, const Arguments& arguments) {
    constexpr std::string_view usage = "animation PATH.png [--window N]";
    Panel& panel = RequirePanel(session);
    const WindowChoice choice = ChooseWindow(panel, arguments, usage);
    if (choice.rest.size() != 1) {
        throw CommandError{"usage: " + std::string(usage)};
    }
    RequirePng("animation", choice.rest[0]);
#if defined(GAUGE_BENCH_RENDERER)
    std::map<size_t, AnimatedPng>& animations = session.Pictures().windowAnimations;
    for (size_t window : WindowsOf(panel, choice)) {
        const std::string path = PathFor(choice.rest[0], panel, window, choice.window.has_value());
        const auto found = animations.find(window);
        if (found == animations.end()) {
            throw CommandError{"animation: no frames of window " +
                               std::to_string(panel.Windows()[window].config.number) + " yet"};
        }
        std::string error;
        const bool written = found->second.Write(path, &error);
        const size_t frames = found->second.FrameCount();
        const PixelSize size = found->second.Size();
        animations.erase(found);
        if (!written) {
            throw CommandError{"animation: " + error};
        }
        JsonLine json = session.Line();
        json.Open().Key("animation").Open().Key("window").Integer(panel.Windows()[window].config.number);
        json.Key("path").String(path).Key("frames").Integer(static_cast<int32_t>(frames));
        session.Print(json.Key("width").Integer(size.width).Key("height").Integer(size.height).Close().Close());
    }
#else
    throw CommandError{std::string("animation: ") + NoRenderer};
#endif
}

// "click X Y [--window N]": X, Y in the window's panel units (its size_mm),
// the first window unless one is named.
void Click(BenchSession& session, const Arguments& arguments) {
    constexpr std::string_view usage = "click X Y [--window N]";
    Panel& panel = RequirePanel(session);
    const WindowChoice choice = ChooseWindow(panel, arguments, usage);
    if (choice.rest.size() != 2 || panel.Windows().empty()) {
        throw CommandError{panel.Windows().empty() ? "the panel has no window" : "usage: " + std::string(usage)};
    }
    const double x = ReadDouble(choice.rest[0], "x");
    const double y = ReadDouble(choice.rest[1], "y");
    const size_t window = choice.window.value_or(0);
    ShowWindows(session, panel, {window});
    const PanelClick click = panel.Click(window, x, y);
    JsonLine json = session.Line();
    WritePanelClick(json, panel, window, x, y, click);
    session.Print(json);
}

// One line a gauge, in window and line order.
void Elements(BenchSession& session, const Arguments&) {
    Panel& panel = RequirePanel(session);
    for (size_t index = 0; index < panel.Gauges().size(); ++index) {
        JsonLine json = session.Line();
        json.Open().Key("elements").Open();
        WritePanelGauge(json, panel, index);
        json.Key("list");
        if (const PanelHost* host = panel.Gauges()[index].host) {
            WriteElements(json, *host);
        } else {
            json.Raw("null");
        }
        session.Print(json.Close().Close());
    }
}

// The one simulator's variables, then for each gauge those its elements read.
void Vars(BenchSession& session, const Arguments&) {
    Panel& panel = RequirePanel(session);
    JsonLine json = session.Line();
    json.Open().Key("vars");
    WriteVariables(json, panel.Simulator());
    session.Print(json.Close());
    char name[16];
    for (size_t index = 0; index < panel.Gauges().size(); ++index) {
        const PanelHost* host = panel.Gauges()[index].host;
        std::map<int32_t, double> read;
        if (host != nullptr) {
            host->VisitElements([&](const ElementView& element) {
                for (const SourceValue& source : element.sources) {
                    if (source.token != 0) {  // 0: a callback's value, no variable
                        read[source.token] = host->Variable(source.token);
                    }
                }
            });
        }
        JsonLine line = session.Line();
        line.Open().Key("vars").Open();
        WritePanelGauge(line, panel, index);
        line.Key("reads").Open();
        for (const auto& [number, value] : read) {
            line.Key(std::string_view(name, std::to_chars(name, name + sizeof name, number).ptr)).Number(value);
        }
        session.Print(line.Close().Close().Close());
    }
}

// One line a gauge, as for elements; a placeholder has none.
void Areas(BenchSession& session, const Arguments&) {
    Panel& panel = RequirePanel(session);
    for (size_t index = 0; index < panel.Gauges().size(); ++index) {
        const PanelGauge& gauge = panel.Gauges()[index];
        JsonLine json = session.Line();
        json.Open().Key("areas").Open();
        WritePanelGauge(json, panel, index);
        json.Key("list");
        if (gauge.host != nullptr) {
            WriteActionAreas(json, *gauge.host, &gauge);
        } else {
            json.Raw("null");
        }
        session.Print(json.Close().Close());
    }
}

// The key events of every gauge file of the panel, file by file.
void Events(BenchSession& session, const Arguments&) {
    Panel& panel = RequirePanel(session);
    JsonLine json = session.Line();
    json.Open();
    WriteKeyEvents(json, PanelHosts(panel));
    session.Print(json.Close());
}

void Close(BenchSession& session, const Arguments&) {
    if (!session.ClosePanel()) {
        throw CommandError{"no panel open"};
    }
}

void Set(BenchSession& session, const Arguments& arguments) {
    const int32_t number = ReadToken(arguments[0]);
    RequirePanel(session).Simulator().SetVariable(number, ReadDouble(arguments[1], "value"));
}

void Get(BenchSession& session, const Arguments& arguments) {
    const int32_t number = ReadToken(arguments[0]);
    JsonLine json = session.Line();
    json.Open().Key("get").Open().Key("token").Integer(number);
    json.Key("value").Number(RequirePanel(session).Simulator().Variable(number));
    session.Print(json.Close().Close());
}

void Update(BenchSession& session, const Arguments&) {
    RequirePanel(session).Update();
}

void Advance(BenchSession& session, const Arguments& arguments) {
    const auto ms = static_cast<uint64_t>(ReadInteger(arguments[0], "milliseconds", 0, std::numeric_limits<int32_t>::max()));
    RequirePanel(session).AdvanceTime(ms);
}

constexpr BenchCommand commands[] = {
    {"panel", 1, 9, "panel PANEL.CFG [--gauges DIR]...",
     "opens a panel configuration: every gauge loaded from the bench's folder or a DIR, installed and updated; a "
     "warning line for each problem", OpenPanelFile},
    {"render", 1, 4, "render PATH.png [SCALE] [--window N]",
     "with a panel: the window N, or each as PATH-windowNN.png, each pixel SCALE times, as PNG", Render, Draws},
    {"frame", 1, 4, "frame DELAY_MS [RRGGBB] [--window N]",
     "with a panel: the window N, or each, added to its animation", Frame, Draws},
    {"animation", 1, 3, "animation PATH.png [--window N]",
     "with a panel: the frames of window N, or of each as PATH-windowNN.png", Animate, Draws},
    {"click", 2, 4, "click X Y [--window N]",
     "with a panel: a left click at X, Y in the window's panel units: which gauge, mouse entry and cursor", Click},
    {"areas", 0, 0, "areas", "with a panel: every gauge's action areas in face pixels and window units, one line a gauge",
     Areas},
    {"elements", 0, 0, "elements", "with a panel: every gauge's elements, one line a gauge", Elements},
    {"events", 0, 0, "events", "with a panel: the key events of every gauge file and the help requests", Events},
    {"vars", 0, 0, "vars", "with a panel: the simulator's variables, then those each gauge reads", Vars},
    {"set", 2, 2, "set TOKEN VALUE", "with a panel: sets the simulator's variable", Set},
    {"get", 1, 1, "get TOKEN", "with a panel: the simulator's variable", Get},
    {"update", 0, 0, "update", "with a panel: a panel update, every gauge's in order", Update},
    {"advance", 1, 1, "advance MS", "with a panel: the clock MS milliseconds on, the timers due fired", Advance},
    {"unload", 0, 0, "unload", "with a panel: closes it, each gauge killed and its file unloaded", Close},
    {"close", 0, 0, "close", "closes the panel, as unload does", Close},
};

}  // namespace

std::span<const BenchCommand> PanelCommands() {
    return commands;
}
