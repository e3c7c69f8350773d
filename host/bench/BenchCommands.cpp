#include <limits>

#include "BenchSession.h"
#include "JsonWriter.h"
#if defined(GAUGE_BENCH_RENDERER)
#include "host/render/RenderPng.h"
#endif
#include "winshim/ShimControl.h"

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
    session.Print(JsonObject().Number("query", session.Host().Query()).Text());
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

int32_t ReadToken(const std::string& word) {
    return static_cast<int32_t>(ReadInteger(word, "token", Int32Lowest, Int32Highest));
}

void Set(BenchSession& session, const Arguments& arguments) {
    session.Host().SetVariable(ReadToken(arguments[0]), ReadDouble(arguments[1], "value"));
}

void Get(BenchSession& session, const Arguments& arguments) {
    const int32_t token = ReadToken(arguments[0]);
    const std::string value =
        JsonObject().Number("token", token).Number("value", session.Host().Variable(token)).Text();
    session.Print(JsonMember("get", value));
}

void Vars(BenchSession& session, const Arguments&) {
    JsonObject variables;
    for (const auto& [token, value] : session.Host().Variables()) {
        variables.Number(std::to_string(token), value);
    }
    session.Print(JsonMember("vars", variables.Text()));
}

void Click(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    const auto x = static_cast<int>(ReadInteger(arguments[0], "x", Int32Lowest, Int32Highest));
    const auto y = static_cast<int>(ReadInteger(arguments[1], "y", Int32Lowest, Int32Highest));
    const bool registered = session.Host().MouseListRegistered();
    const ClickResult click = session.Host().Click(x, y);
    JsonObject result;
    result.Bool("registered", registered).Bool("hit", click.hit);
    if (click.hit) {
        result.Number("entry", click.entryIndex)
            .Bool("routine", click.routineCalled)
            .Number("result", click.routineResult)
            .Number("event", click.eventSent);
    }
    session.Print(JsonMember("click", result.Text()));
}

std::string ElementJson(const ElementState& element) {
    std::vector<std::string> sources;
    for (const SourceValue& source : element.sources) {
        sources.push_back(JsonObject()
                              .Number("token", source.token)
                              .Number("raw", source.raw)
                              .Number("shown", source.shown)
                              .Text());
    }
    JsonObject json;
    json.Number("index", element.index)
        .Number("kind", element.kind)
        .Number("resource", element.resourceId)
        .Number("x", element.position.x)
        .Number("y", element.position.y)
        .Raw("sources", JsonArray(sources));
    if (element.text) {
        json.String("text", *element.text);
    }
    return json.Text();
}

void Elements(BenchSession& session, const Arguments&) {
    session.RequireLoaded();
    std::vector<std::string> elements;
    for (const ElementState& element : session.Host().Elements()) {
        elements.push_back(ElementJson(element));
    }
    session.Print(JsonMember("elements", JsonArray(elements)));
}

// Key events and help requests since the last "events".
void Events(BenchSession& session, const Arguments&) {
    std::vector<std::string> events;
    for (const KeyEventRecord& event : session.Host().TakeKeyEvents()) {
        events.push_back(JsonArray({JsonNumber(event.event), JsonNumber(event.value)}));
    }
    JsonObject json;
    json.Raw("events", JsonArray(events));
    std::vector<std::string> help;
    for (const WinShim::HelpRequest& request : WinShim::HelpRequests()) {
        help.push_back(JsonArray({JsonString(request.file), JsonNumber(request.command),
                                  JsonNumber(static_cast<double>(request.data))}));
    }
    WinShim::ClearHelpRequests();
    if (!help.empty()) {
        json.Raw("help", JsonArray(help));
    }
    session.Print(json.Text());
}

// "render PATH.png [SCALE]": the face as the host shows it after the last
// update, each pixel magnified SCALE times.
void Render(BenchSession& session, const Arguments& arguments) {
    session.RequireLoaded();
    if (!arguments[0].ends_with(".png") && !arguments[0].ends_with(".PNG")) {
        throw CommandError{"render: '" + arguments[0] + "': the bench writes PNG only; name a .png file"};
    }
    constexpr int64_t LargestScale = 16;
    const int scale = arguments.size() == 2 ? static_cast<int>(ReadInteger(arguments[1], "scale", 1, LargestScale)) : 1;
#if defined(GAUGE_BENCH_RENDERER)
    const std::vector<std::string> problems = RenderPng(session.Host(), arguments[0], scale);
#else
    const std::vector<std::string> problems = {"this bench draws nothing (it is built without the renderer); "
                                               "render with dist/bin/gauge-bench"};
#endif
    if (!problems.empty()) {
        throw CommandError{"render: " + problems.front()};
    }
    const PixelSize face = session.Host().FaceSize();
    session.Print(JsonMember("render", JsonObject()
                                           .String("path", arguments[0])
                                           .Number("width", face.width * scale)
                                           .Number("height", face.height * scale)
                                           .Text()));
}

constexpr BenchCommand commands[] = {
    {"load", 1, 1, "load NAME|PATH", Load},
    {"unload", 0, 0, "unload", Unload},
    {"query", 0, 0, "query", Query},
    {"install", 0, 0, "install", Install},
    {"initialize", 0, 0, "initialize", Initialize},
    {"update", 0, 0, "update", Update},
    {"generate", 1, 1, "generate N", Generate},
    {"draw", 0, 0, "draw", Draw},
    {"kill", 0, 0, "kill", Kill},
    {"set", 2, 2, "set TOKEN VALUE", Set},
    {"get", 1, 1, "get TOKEN", Get},
    {"vars", 0, 0, "vars", Vars},
    {"click", 2, 2, "click X Y", Click},
    {"elements", 0, 0, "elements", Elements},
    {"events", 0, 0, "events", Events},
    {"render", 1, 2, "render PATH.png [SCALE]", Render},
};

}  // namespace

std::span<const BenchCommand> GaugeCommands() {
    return commands;
}
