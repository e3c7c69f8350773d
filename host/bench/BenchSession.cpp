/*
 * Runs the script one line at a time against the session's PanelHost. Each line is split into
 * words, and the first word is looked up across the command groups. The argument count is checked
 * against the command's bounds before the command runs. Commands report failure by throwing
 * CommandError, and errors the host gathered during the line are printed after it and then
 * cleared, so none carries over to the next line. Every printed error sets failed, which the bench
 * turns into exit 1.
 */
#include "BenchSession.h"

#include "JsonWriter.h"
#include "winshim/ShimControl.h"

std::vector<std::span<const BenchCommand>> CommandGroups() {
    return {GaugeCommands(), ShimCommands()};
}

namespace {

const BenchCommand* FindCommand(std::string_view name) {
    // The groups are built once, on the first lookup, and searched in order, so a name in both
    // groups resolves to the command in the first.
    static const std::vector<std::span<const BenchCommand>> groups = CommandGroups();
    for (auto commands : groups) {
        for (const BenchCommand& command : commands) {
            if (command.name == name) {
                return &command;
            }
        }
    }
    return nullptr;
}

}  // namespace

// The bench starts from a fresh stand-in and, being one long run, keeps no
// log of service calls.
BenchSession::BenchSession(std::FILE* out) : out(out) {
    WinShim::Reset(true);
    host.LogServiceCalls(false);
}

void BenchSession::RunLine(int lineNumber, std::string_view line) {
    // A NUL would end the word it sits in for every reader of it.
    if (line.find('\0') != std::string_view::npos) {
        PrintError(lineNumber, "the line holds a NUL byte");
        return;
    }
    SplitWords(line, words);
    if (words.empty()) {
        return;
    }
    try {
        const BenchCommand* command = FindCommand(words[0]);
        if (command == nullptr) {
            throw CommandError{"unknown command '" + words[0] + "'"};
        }
        arguments.assign(words.begin() + 1, words.end());
        // Both bounds are inclusive.
        if (arguments.size() < command->leastArguments || arguments.size() > command->mostArguments) {
            throw CommandError{"usage: " + std::string(command->usage)};
        }
        command->run(*this, arguments);
    } catch (const CommandError& error) {
        PrintError(lineNumber, error.message);
    }
    // Host errors are printed even when the command threw, one JSON line each, after the command's
    // own error.
    for (const std::string& error : host.Errors()) {
        PrintError(lineNumber, error);
    }
    host.ClearErrors();
}

void BenchSession::Print(std::string_view json) {
    std::fwrite(json.data(), 1, json.size(), out);
    std::fputc('\n', out);
    // Flushing after every line lets a reader on a pipe see each result as it is made.
    std::fflush(out);
}

void BenchSession::RequireLoaded() {
    if (!host.Loaded()) {
        throw CommandError{"no gauge loaded"};
    }
}

void BenchSession::PrintError(int lineNumber, const std::string& message) {
    failed = true;
    Print(JsonObject().String("error", "line " + std::to_string(lineNumber) + ": " + message).Text());
}
