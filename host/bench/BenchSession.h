#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "JsonWriter.h"
#include "ScriptLine.h"
#include "host/PanelHost.h"

using Arguments = std::vector<std::string>;

// A bench run: one host, the script's lines in order, one JSON line for each
// command that prints and one {"error": ...} line for each line that fails or
// leaves host errors behind.
class BenchSession {
public:
    explicit BenchSession(std::FILE* out);

    void RunLine(int lineNumber, std::string_view line);
    bool Failed() const { return failed; }

    PanelHost& Host() { return host; }
    // The session's own text for the next JSON line, kept from line to line.
    JsonLine Line() { return JsonLine(text); }
    void Print(std::string_view json);
    void Print(const JsonLine& json) { Print(json.Text()); }
    void RequireLoaded();

private:
    void PrintError(int lineNumber, const std::string& message);

    std::FILE* out;
    PanelHost host;
    bool failed = false;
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
    void (*run)(BenchSession& session, const Arguments& arguments);
};

std::span<const BenchCommand> GaugeCommands();
std::span<const BenchCommand> ShimCommands();
// Every command the bench knows, group by group, as --help lists them.
std::vector<std::span<const BenchCommand>> CommandGroups();
