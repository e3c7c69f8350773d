// gauge-bench [SCRIPT|-]: runs a script of host actions against a gauge
// module, from the file named or from standard input, and prints JSON lines;
// gauge-bench COMMAND [ARGUMENT...] runs one command, as `fly` is run.
// Every error is an {"error": ...} line on standard output. Exits 1 if any
// command failed, 2 for a usage error, a script it cannot read, a path it
// refuses, a bad environment setting, or answers standard output did not take.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "session/JsonWriter.h"
#include "host/HostFpu.h"
#include "host/WatchPage.h"
#if defined(GAUGE_BENCH_CONFINED)
#include "confine/Supervised.h"
#endif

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
            if (command.offered) {
                PrintCommand(command);
            }
        }
    }
}

// Why standard output failed, once a session has seen it fail.
int outputFailure = 0;

int Refuse(const std::string& message) {
    std::printf("%s\n", JsonObject().String("error", message).Text().c_str());
    return 2;
}

// A line longer than this is no command: the input is not a script (the zero
// device, a binary file) and is not read on.
constexpr size_t LongestLine = size_t{1} << 20;

enum class LineRead { Line, End, TooLong, Failed };

LineRead ReadLine(std::FILE* script, std::string& line) {
    line.clear();
    int c = 0;
    while ((c = getc_unlocked(script)) != EOF) {
        if (c == '\n') {
            return LineRead::Line;
        }
        if (line.size() == LongestLine) {
            return LineRead::TooLong;
        }
        line += static_cast<char>(c);
    }
    if (std::ferror(script) != 0) {
        return LineRead::Failed;
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

// An empty script is a run of nothing, and succeeds.
int Run(std::FILE* script, const std::string& name) {
    BenchSession session(stdout);
    std::string line;
    int lineNumber = 1;
    for (; session.OutputFailure() == 0; ++lineNumber) {
        errno = 0;
        const LineRead read = ReadLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        if (read == LineRead::Failed) {
            return Refuse("cannot read " + name + ": " + std::strerror(errno != 0 ? errno : EIO));
        }
        if (read == LineRead::TooLong) {
            return Refuse("line " + std::to_string(lineNumber) + ": longer than " + std::to_string(LongestLine) +
                          " bytes; " + name + " is read no further");
        }
        // A byte-order mark that an editor put before the first line is no command.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        session.RunLine(lineNumber, line);
    }
    outputFailure = session.OutputFailure();
    return session.ExitStatus();
}

// A FIFO is a script too (a shell's <(...) is one); a folder is not.
int RunFile(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return Refuse(std::string("cannot read ") + Quoted(path) + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return Refuse(std::string(path) + " is a directory, not a script");
    }
    std::FILE* script = std::fopen(path, "rb");
    if (script == nullptr) {
        return Refuse(std::string("cannot read ") + Quoted(path) + ": " + std::strerror(errno));
    }
    const int exitStatus = Run(script, path);
    std::fclose(script);
    return exitStatus;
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
    outputFailure = session.OutputFailure();
    return session.ExitStatus();
}

// GAUGE_HOST_FPU is read before any work, so that a bad one is not reported
// as the fault of whichever line first made a host.
std::optional<std::string> EnvironmentProblem() {
    const char* setting = std::getenv("GAUGE_HOST_FPU");
    if (setting == nullptr || *setting == '\0' || HostFpu::UseEnvironmentControlWord()) {
        return std::nullopt;
    }
    if (!HostFpu::Available()) {
        return "GAUGE_HOST_FPU is set, but only the 32-bit bench (dist/bin32/gauge-bench) sets the x87 control word";
    }
    return "GAUGE_HOST_FPU " + Quoted(setting) +
           " names no control word: write PRECISION ROUNDING, 24|53|64 and nearest|down|up|zero (e.g. \"24 nearest\")";
}

int Dispatch(int argc, char** argv) {
    if (argc >= 2) {
        if (const BenchCommand* command = FindCommand(argv[1])) {
            return RunOne(*command, argc, argv);
        }
    }
    if (argc > 2) {
        return Refuse("unknown command " + Quoted(argv[1]) + "; " + Usage);
    }
    const std::string argument = argc == 2 ? argv[1] : "-";
    if (argument.size() > 1 && argument[0] == '-') {
        return Refuse("unknown option " + Quoted(argument) + "; " + Usage);
    }
    if (argument == "-") {
        return Run(stdin, "standard input");
    }
    return RunFile(argv[1]);
}

// Output that did not reach its place is a failure like any other; the
// reason goes to standard error, the one place left.
int Finish(int status) {
    WatchPage::Current().reachedEnd = 1;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    int reason = outputFailure != 0 ? outputFailure : errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && !closed) {
        reason = errno;
    }
    if (!flushed || !closed) {
        std::fprintf(stderr, "gauge-bench: standard output took not every answer: %s\n",
                     std::strerror(reason != 0 ? reason : EIO));
        return 2;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(GAUGE_BENCH_CONFINED) && !defined(__SANITIZE_ADDRESS__)
    // Before anything else: no gauge's code may run unconfined. (A sanitizer
    // traces the process to look for leaks, which the confinement refuses.)
    RunConfined(argc, argv, nullptr);
#endif
    const std::string first = argc >= 2 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        PrintHelp();
        return Finish(0);
    }
    if (argc == 2 && first == "--version") {
        std::printf("gauge-bench %s\n", GAUGE_BENCH_VERSION);
        return Finish(0);
    }
    if (const std::optional<std::string> problem = EnvironmentProblem()) {
        return Finish(Refuse(*problem));
    }
    return Finish(Dispatch(argc, argv));
}
