#include <charconv>
#include <limits>

#include "bench/BenchSession.h"
#include "session/JsonWriter.h"
#include "session/PanelReports.h"

// The commands that drive the gauge and the host's own state.

namespace {

constexpr int64_t Int32Lowest = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Highest = std::numeric_limits<int32_t>::max();
constexpr int64_t UInt32Highest = std::numeric_limits<uint32_t>::max();

void Load(BenchSession& session, const Arguments& arguments) {
    std::string error;
    if (!session.Host().Load(arguments[0], &error)) {
        throw CommandError{error};
    }
}

void Unload(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Unload();
}

void Query(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Print(session.Line().Open().Key("query").Integer(session.Host().Query()).Close());
}

void Install(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Install();
}

void Initialize(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Initialize();
}

void Update(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Update();
}

// Any 32-bit value, written signed or unsigned.
void Generate(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    const int64_t value = ReadInteger(arguments[0], "generate argument", Int32Lowest, UInt32Highest);
    session.Host().Generate(static_cast<uint32_t>(value));
}

void Draw(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Draw();
}

void Kill(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    session.Host().Kill();
}

void Set(BenchSession& session, const Arguments& arguments) {
    session.Host().SetVariable(ReadToken(arguments[0]), ReadDouble(arguments[1], "value"));
}

void Get(BenchSession& session, const Arguments& arguments) {
    const int32_t token = ReadToken(arguments[0]);
    JsonLine json = session.Line();
    json.Open().Key("get").Open().Key("token").Integer(token).Key("value").Number(session.Host().Variable(token));
    session.Print(json.Close().Close());
}

void Vars(BenchSession& session, const Arguments&) {
    JsonLine json = session.Line();
    json.Open().Key("vars");
    WriteVariables(json, session.Host());
    session.Print(json.Close());
}

void Click(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    const auto x = static_cast<int>(ReadInteger(arguments[0], "x", Int32Lowest, Int32Highest));
    const auto y = static_cast<int>(ReadInteger(arguments[1], "y", Int32Lowest, Int32Highest));
    const bool registered = session.Host().MouseListRegistered();
    const ClickResult click = session.Host().Click(x, y);
    JsonLine json = session.Line();
    json.Open().Key("click").Open().Key("registered").Bool(registered).Key("hit").Bool(click.hit);
    if (click.hit) {
        json.Key("entry").Integer(click.entryIndex)
            .Key("routine").Bool(click.routineCalled)
            .Key("result").Integer(click.routineResult)
            .Key("event").Integer(click.eventSent);
    }
    session.Print(json.Close().Close());
}

// With nothing loaded there is nothing to list, as with events.
void Elements(BenchSession& session, const Arguments&) {
    JsonLine json = session.Line();
    json.Open().Key("elements");
    if (session.Host().Loaded()) {
        WriteElements(json, session.Host());
    } else {
        json.OpenArray().CloseArray();
    }
    session.Print(json.Close());
}

// The installed mouse list's action areas, empty before install.
void Areas(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    JsonLine json = session.Line();
    json.Open().Key("areas");
    WriteActionAreas(json, session.Host());
    session.Print(json.Close());
}

// Key events and help requests since the last "events".
void Events(BenchSession& session, const Arguments&) {
    JsonLine json = session.Line();
    json.Open();
    WriteKeyEvents(json, {&session.Host()});
    session.Print(json.Close());
}

// "render PATH.png [SCALE]": the face as the host shows it after the last
// update, each pixel magnified SCALE times.
void Render(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    RequirePng("render", arguments[0]);
    constexpr int64_t LargestScale = 16;
    const int scale = arguments.size() == 2 ? static_cast<int>(ReadInteger(arguments[1], "scale", 1, LargestScale)) : 1;
#if defined(GAUGE_BENCH_RENDERER)
    const std::vector<std::string>& problems = session.Pictures().renderer.RenderPng(arguments[0], scale);
#else
    const std::vector<std::string> problems = {NoRenderer};
#endif
    if (!problems.empty()) {
        throw CommandError{"render: " + problems.front()};
    }
    const PixelSize face = session.Host().FaceSize();
    JsonLine json = session.Line();
    json.Open().Key("render").Open().Key("path").String(arguments[0]);
    json.Key("width").Integer(face.width * scale).Key("height").Integer(face.height * scale);
    session.Print(json.Close().Close());
}

// "frame DELAY_MS [RRGGBB]": the face as render would draw it, added to the
// animation and shown DELAY_MS, laid on the colour RRGGBB when one is given.
void Frame(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    const auto delayMs = static_cast<int>(ReadInteger(arguments[0], "frame delay", 0, 65535));
    const auto backdrop = arguments.size() == 2 ? ReadHexColour(arguments[1], "backdrop") : -1;
#if defined(GAUGE_BENCH_RENDERER)
    PanelRenderer& renderer = session.Pictures().renderer;
    const Canvas& face = renderer.Render();
    if (!renderer.Problems().empty()) {
        throw CommandError{"frame: " + renderer.Problems().front()};
    }
    AddFrame(session.Pictures().animation, face, delayMs, backdrop);
#else
    (void)delayMs;
    (void)backdrop;
    throw CommandError{std::string("frame: ") + NoRenderer};
#endif
}

// "animation PATH.png": the frames so far as an animated PNG that loops for
// ever; the next frame starts a new animation.
void Animate(BenchSession& session, const Arguments& arguments) {
    RequirePng("animation", arguments[0]);
#if defined(GAUGE_BENCH_RENDERER)
    AnimatedPng& animation = session.Pictures().animation;
    std::string error;
    const bool written = animation.Write(arguments[0], &error);
    const size_t frames = animation.FrameCount();
    const PixelSize size = animation.Size();
    animation = AnimatedPng(PngCompression::Compact);
    if (!written) {
        throw CommandError{"animation: " + error};
    }
    JsonLine json = session.Line();
    json.Open().Key("animation").Open().Key("path").String(arguments[0]).Key("frames").Integer(static_cast<int32_t>(frames));
    json.Key("width").Integer(size.width).Key("height").Integer(size.height);
    session.Print(json.Close().Close());
#else
    (void)session;
    throw CommandError{std::string("animation: ") + NoRenderer};
#endif
}

constexpr BenchCommand commands[] = {
    {"load", 1, 1, "load NAME|PATH", "loads the gauge module NAME (beside the bench) or at PATH", Load},
    {"unload", 0, 0, "unload", "unloads the gauge module", Unload},
    {"query", 0, 0, "query", "the gauge's answer to the panel's query, before install", Query},
    {"install", 0, 0, "install", "installs the gauge on a panel, as the simulator does on opening it", Install},
    {"initialize", 0, 0, "initialize", "the gauge's initialize step", Initialize},
    {"update", 0, 0, "update", "a panel update: every element's values read again", Update},
    {"generate", 1, 1, "generate N", "the gauge's generate step with the value N", Generate},
    {"draw", 0, 0, "draw", "the gauge's draw step", Draw},
    {"kill", 0, 0, "kill", "kills the gauge, as the simulator does on closing the panel", Kill},
    {"set", 2, 2, "set TOKEN VALUE", "sets the host variable TOKEN", Set},
    {"get", 1, 1, "get TOKEN", "prints the host variable TOKEN", Get},
    {"vars", 0, 0, "vars", "prints every host variable that has a value", Vars},
    {"click", 2, 2, "click X Y", "a left click at face pixel X, Y (columns and rows from 0)", Click},
    {"elements", 0, 0, "elements", "every element as the last update left it: kind, bitmap, place, values, text", Elements},
    {"events", 0, 0, "events", "the key events and help requests since the last events", Events},
    {"areas", 0, 0, "areas", "the mouse list's action areas: entry, face box, cursor, flags, event, routine", Areas},
    {"render", 1, 2, "render PATH.png [SCALE]", "the face as the host shows it, each pixel SCALE times, as PNG", Render,
     Draws},
    {"frame", 1, 2, "frame DELAY_MS [RRGGBB]", "the face added to the animation for DELAY_MS, laid on RRGGBB if given", Frame,
     Draws},
    {"animation", 1, 1, "animation PATH.png", "the frames so far as an animated PNG that loops for ever", Animate, Draws},
};

}  // namespace

#if defined(GAUGE_BENCH_RENDERER)
void AddFrame(AnimatedPng& animation, const Canvas& face, int delayMs, int64_t backdrop) {
    std::string error;
    const bool added = backdrop >= 0 ? animation.AddFrame(face.LaidOn(static_cast<uint32_t>(backdrop)), delayMs, &error)
                                     : animation.AddFrame(face, delayMs, &error);
    if (!added) {
        throw CommandError{"frame: " + error};
    }
}
#endif

int32_t ReadToken(const std::string& word) {
    return static_cast<int32_t>(ReadInteger(word, "token", Int32Lowest, Int32Highest));
}

void RequirePng(const std::string& command, const std::string& path) {
    if (!path.ends_with(".png") && !path.ends_with(".PNG")) {
        throw CommandError{command + ": " + Quoted(path) + ": the bench writes PNG only; name a .png file"};
    }
}

std::span<const BenchCommand> GaugeCommands() {
    return commands;
}
