#include "bench/BenchSession.h"

#include <algorithm>
#include <cerrno>

#include "session/JsonWriter.h"
#include "winshim/ShimControl.h"

std::span<const std::span<const BenchCommand>> CommandGroups() {
    static const std::span<const BenchCommand> groups[] = {GaugeCommands(), ShimCommands(), FlyCommands(),
                                                                 PanelCommands()};
    return groups;
}

const BenchCommand* FindPanelCommand(std::string_view name) {
    for (const BenchCommand& command : PanelCommands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

const BenchCommand* FindCommand(std::string_view name) {
    for (auto commands : CommandGroups()) {
        for (const BenchCommand& command : commands) {
            if (command.name == name) {
                return &command;
            }
        }
    }
    return nullptr;
}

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
    try {
        SplitWords(line, words);
    } catch (const CommandError& error) {
        PrintError(lineNumber, error.message);
        return;
    }
    if (!words.empty()) {
        RunWords(words, lineNumber);
    }
}

void BenchSession::RunCommand(const std::vector<std::string>& commandWords) {
    RunWords(commandWords, 0);
}

void BenchSession::RunWords(const std::vector<std::string>& commandWords, int lineNumber) {
    try {
        const BenchCommand* command = panel != nullptr ? FindPanelCommand(commandWords[0]) : nullptr;
        command = command != nullptr ? command : FindCommand(commandWords[0]);
        if (command == nullptr) {
            throw CommandError{"unknown command " + Quoted(commandWords[0])};
        }
        arguments.assign(commandWords.begin() + 1, commandWords.end());
        if (arguments.size() < command->leastArguments || arguments.size() > command->mostArguments) {
            throw CommandError{"usage: " + std::string(command->usage)};
        }
        command->run(*this, arguments);
    } catch (const CommandError& error) {
        exitStatus = std::max(exitStatus, error.exitStatus);
        PrintError(lineNumber, error.message);
    }
    for (const std::string& error : host.Errors()) {
        PrintError(lineNumber, error);
    }
    host.ClearErrors();
    if (panel != nullptr) {
        for (const std::string& error : panel->TakeErrors()) {
            PrintError(lineNumber, error);
        }
    }
}

// A panel closes before the next opens: its gauges' files load afresh.
Panel& BenchSession::NewPanel() {
    ClosePanel();
    panel = std::make_unique<Panel>();
    return *panel;
}

bool BenchSession::ClosePanel() {
#if defined(GAUGE_BENCH_RENDERER)
    if (pictures) {
        pictures->windowAnimations.clear();
    }
#endif
    const bool wasOpen = panel != nullptr;
    panel.reset();
    return wasOpen;
}

#if defined(GAUGE_BENCH_RENDERER)
BenchPictures& BenchSession::Pictures() {
    if (!pictures) {
        pictures = std::make_unique<BenchPictures>(host);
    }
    return *pictures;
}
#endif

void BenchSession::Print(std::string_view json) {
    errno = 0;
    const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size() &&
                         std::fputc('\n', out) != EOF && std::fflush(out) == 0;
    if (!written && outputFailure == 0) {
        outputFailure = errno != 0 ? errno : EIO;
    }
}

void BenchSession::RequireLoaded() {
    if (!host.Loaded()) {
        throw CommandError{"no gauge loaded"};
    }
}

void BenchSession::PrintError(int lineNumber, const std::string& message) {
    PrintError(lineNumber == 0 ? message : "line " + std::to_string(lineNumber) + ": " + message);
}

// Every word an error quotes is cut short already; this bounds the rest
// (a path, a host's message) so that no line grows with its input.
void BenchSession::PrintError(std::string_view message) {
    constexpr size_t LongestMessage = 1024;
    exitStatus = std::max(exitStatus, 1);
    if (message.size() > LongestMessage) {
        message = message.substr(0, LongestMessage);
    }
    Print(JsonObject().String("error", message).Text());
}
