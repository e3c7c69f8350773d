// gauge-bench [SCRIPT|-]: runs a script of host actions against a gauge
// module, from the file named or from standard input, and prints JSON lines;
// gauge-bench COMMAND [ARGUMENT...] runs one command, as `fly` is run.
// Every error is an {"error": ...} line on standard output. Exits 1 if any
// command failed, 2 for a usage error or a script it cannot read.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "bench/JsonWriter.h"

namespace {

constexpr const char* Usage =
    "usage: gauge-bench [SCRIPT|-] | gauge-bench COMMAND [ARGUMENT...]   (gauge-bench --help lists the commands)";

void PrintCommand(const BenchCommand& command) {
    std::printf("  %s\n      %s\n", std::string(command.usage).c_str(), std::string(command.summary).c_str());
}

void PrintHelp() {
    std::printf("%s\n\n"
                "Reads commands one per line from SCRIPT or standard input ('#' starts a\n"
                "comment) and prints one JSON object per line for each command that prints;\n"
                "or runs the one COMMAND given after it (gauge-bench COMMAND --help: its usage).\n"
                "A command that fails prints {\"error\":\"line N: ...\"} (from the command line\n"
                "without the line) and the bench exits 1.\n\n"
                "Commands:\n",
                Usage);
    for (auto commands : CommandGroups()) {
        for (const BenchCommand& command : commands) {
            PrintCommand(command);
        }
    }
}

int Refuse(const std::string& message) {
    std::printf("%s\n", JsonObject().String("error", message).Text().c_str());
    return 2;
}

int Run(std::istream& script) {
    BenchSession session(stdout);
    std::string line;
    for (int lineNumber = 1; std::getline(script, line); ++lineNumber) {
        // A byte-order mark that an editor put before the first line is no command.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        session.RunLine(lineNumber, line);
    }
    return session.Failed() ? 1 : 0;
}

int RunFile(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return Refuse(std::string("cannot read ") + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return Refuse(std::string(path) + " is a directory, not a script");
    }
    std::ifstream script(path, std::ios::binary);
    if (!script) {
        return Refuse(std::string("cannot read ") + path);
    }
    return Run(script);
}

int RunOne(const BenchCommand& command, int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 2 && (words[1] == "--help" || words[1] == "-h")) {
        PrintCommand(command);
        return 0;
    }
    if (words.size() - 1 < command.leastArguments || words.size() - 1 > command.mostArguments) {
        return Refuse("usage: gauge-bench " + std::string(command.usage));
    }
    BenchSession session(stdout);
    session.RunCommand(words);
    return session.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        if (const BenchCommand* command = FindCommand(argv[1])) {
            return RunOne(*command, argc, argv);
        }
    }
    if (argc > 2) {
        return Refuse(std::string("unknown command '") + argv[1] + "'; " + Usage);
    }
    const std::string argument = argc == 2 ? argv[1] : "-";
    if (argument == "--help" || argument == "-h") {
        PrintHelp();
        return 0;
    }
    if (argument == "--version") {
        std::printf("gauge-bench %s\n", GAUGE_BENCH_VERSION);
        return 0;
    }
    if (argument.size() > 1 && argument[0] == '-') {
        return Refuse("unknown option " + argument + "; " + Usage);
    }
    if (argument == "-") {
        return Run(std::cin);
    }
    return RunFile(argv[1]);
}
