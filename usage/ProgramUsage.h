#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The rule every program of the project keeps: --help (or -h) prints the
// usage and what the program does on standard output and exits 0 before any
// work; a usage error is one line on standard error, "name: problem; usage:
// ...", and exit 2; exit 1 is kept for work that failed once started.
struct ProgramUsage {
    const char* name;
    const char* usage;    // the arguments, after the name
    const char* summary;  // what it does, a few lines
};

// 0 if the arguments ask for help (printed), none otherwise.
inline std::optional<int> AnswerHelp(const ProgramUsage& program, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("usage: %s%s%s\n\n%s\n", program.name, *program.usage != '\0' ? " " : "", program.usage,
                        program.summary);
            return 0;
        }
    }
    return std::nullopt;
}

inline int Misused(const ProgramUsage& program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s; usage: %s%s%s\n", program.name, problem.c_str(), program.name,
                 *program.usage != '\0' ? " " : "", program.usage);
    return 2;
}

// The same line for a program whose usage is a text of its own ("usage:
// NAME ARGS\n" and what it does): its first line alone.
inline int MisusedPer(const char* name, const std::string& problem, std::string_view usageText) {
    const std::string_view first = usageText.substr(0, usageText.find('\n'));
    std::fprintf(stderr, "%s: %s; %.*s\n", name, problem.c_str(), static_cast<int>(first.size()), first.data());
    return 2;
}
