// gauge-bench [SCRIPT|-]: runs a script of host actions against a gauge
// module, from the file named or from standard input, and prints JSON lines.
// Exits 1 if any line failed, 2 for a usage error or a script it cannot read.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchSession.h"
#if defined(GAUGE_BENCH_FLY)
#include "BenchFly.h"
#endif

namespace {

constexpr const char* Usage = "usage: gauge-bench [SCRIPT|-]   (gauge-bench --help lists the commands)";

void PrintHelp() {
    std::printf("%s\n\n"
                "Reads commands one per line from SCRIPT or standard input ('#' starts a\n"
                "comment) and prints one JSON object per line for each command that prints.\n"
                "A line that fails prints {\"error\":\"line N: ...\"} and the bench exits 1.\n\n"
                "Commands:\n",
                Usage);
    for (auto commands : CommandGroups()) {
        for (const BenchCommand& command : commands) {
            std::printf("  %s\n", std::string(command.usage).c_str());
        }
    }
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
        std::fprintf(stderr, "gauge-bench: cannot read %s: %s\n", path, std::strerror(errno));
        return 2;
    }
    if (S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "gauge-bench: %s is a directory, not a script\n", path);
        return 2;
    }
    std::ifstream script(path, std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "gauge-bench: cannot read %s\n", path);
        return 2;
    }
    return Run(script);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(GAUGE_BENCH_FLY)
    if (argc >= 2 && std::string(argv[1]) == "fly") {
        return RunFly(argc, argv);
    }
#endif
    if (argc > 2) {
        std::fprintf(stderr, "%s\n", Usage);
        return 2;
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
        std::fprintf(stderr, "gauge-bench: unknown option %s\n%s\n", argument.c_str(), Usage);
        return 2;
    }
    if (argument == "-") {
        return Run(std::cin);
    }
    return RunFile(argv[1]);
}
