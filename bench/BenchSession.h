#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ScriptLine.h"
#include "host/Panel.h"
#include "host/PanelHost.h"
#include "session/JsonWriter.h"
#if defined(GAUGE_BENCH_RENDERER)
#include "host/render/PanelRenderer.h"
#include "host/render/PngWriter.h"
#endif

using Arguments = std::vector<std::string>;

#if defined(GAUGE_BENCH_RENDERER)
// What the drawing commands keep from line to line: the gauge's renderer
// (its bitmap surfaces, canvas and encoder) and the frames not yet written,
// a panel's by window index.
struct BenchPictures {
    explicit BenchPictures(const PanelHost& host) : renderer(host) {}
    PanelRenderer renderer;
    AnimatedPng animation{PngCompression::Compact};
    std::map<size_t, AnimatedPng> windowAnimations;
};
#endif

// A bench run: one host, the script's lines in order, one JSON line for each
// command that prints and one {"error": ...} line for each line that fails or
// leaves host errors behind. Every error of the bench, a script's or its own,
// is such a line on standard output.
class BenchSession {
public:
    explicit BenchSession(std::FILE* out);

    void RunLine(int lineNumber, std::string_view line);
    // One command given on the bench's command line: its errors name no line.
    void RunCommand(const std::vector<std::string>& commandWords);
    // 0, 1 if a command failed, 2 if one refused a path it was given.
    int ExitStatus() const { return exitStatus; }
    // Why standard output took not every byte (errno), 0 while it took them:
    // the answers are lost, and the run should end.
    int OutputFailure() const { return outputFailure; }

    PanelHost& Host() { return host; }
    // The panel opened by "panel", if any: while one is open, the commands
    // that have a panel form act on it.
    Panel* OpenPanel() { return panel.get(); }
    Panel& NewPanel();
    // Kills the panel's gauges and unloads their files; false if none is open.
    bool ClosePanel();
#if defined(GAUGE_BENCH_RENDERER)
    BenchPictures& Pictures();
#endif
    // The session's own text for the next JSON line, kept from line to line.
    JsonLine Line() { return JsonLine(text); }
    void Print(std::string_view json);
    void Print(const JsonLine& json) { Print(json.Text()); }
    void RequireLoaded();


private:
    // lineNumber 0: a command from the command line, whose errors name no line.
    void RunWords(const std::vector<std::string>& commandWords, int lineNumber);
    void PrintError(int lineNumber, const std::string& message);
    void PrintError(std::string_view message);

    std::FILE* out;
    PanelHost host;
    std::unique_ptr<Panel> panel;
#if defined(GAUGE_BENCH_RENDERER)
    std::unique_ptr<BenchPictures> pictures;
#endif
    int exitStatus = 0;
    int outputFailure = 0;
    std::string text;
    // Kept from line to line, so that reading a line allocates nothing once
    // they have grown.
    std::vector<std::string> words;
    std::vector<std::string> arguments;
};

struct BenchCommand {
    std::string_view name;
    size_t leastArguments;
    size_t mostArguments;
    std::string_view usage;
    std::string_view summary;  // what it does, for --help
    void (*run)(BenchSession& session, const Arguments& arguments);
    // False where this bench is built without what the command needs (the
    // 32-bit one draws and flies nothing): --help leaves it out, and the
    // command says where to run it.
    bool offered = true;
};

std::span<const BenchCommand> GaugeCommands();
std::span<const BenchCommand> ShimCommands();
std::span<const BenchCommand> FlyCommands();
std::span<const BenchCommand> PanelCommands();
// The panel form of a command, or null.
const BenchCommand* FindPanelCommand(std::string_view name);
// Every command the bench knows, group by group, as --help lists them.
std::span<const std::span<const BenchCommand>> CommandGroups();
const BenchCommand* FindCommand(std::string_view name);

// Whether this bench draws, and what one built without the renderer answers
// the drawing commands.
#if defined(GAUGE_BENCH_RENDERER)
inline constexpr bool Draws = true;
#else
inline constexpr bool Draws = false;
#endif
inline constexpr const char* NoRenderer =
    "this bench draws nothing (it is built without the renderer); render with dist/bin/gauge-bench";

#if defined(GAUGE_BENCH_RENDERER)
class AnimatedPng;
class Canvas;
// The frame command's step: the face, laid on the colour backdrop unless it
// is negative, added to the animation.
void AddFrame(AnimatedPng& animation, const Canvas& face, int delayMs, int64_t backdrop);
#endif

int32_t ReadToken(const std::string& word);
// Refuses, for the command, a path that does not name a PNG file.
void RequirePng(const std::string& command, const std::string& path);
