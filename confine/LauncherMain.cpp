// The 32-bit bench's launcher, installed as bin32/gauge-bench: runs
// gauge-bench-i386 beside it (the .gau files a panel designer ships, in a
// 32-bit x86 host) directly where the kernel runs 32-bit programs, otherwise
// under qemu-i386, confined and supervised as the native bench is. `load
// NAME` takes NAME.gau beside it (GAUGE_MODULE_SUFFIX=.so for the 32-bit
// native modules).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "confine/Supervised.h"

extern char** environ;

namespace {

std::string Beside(const char* name) {
    std::error_code error;
    return (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name).string();
}

// Whether the kernel runs the 32-bit bench itself.
bool RunsDirectly(const std::string& bench) {
    const char* const probe[] = {bench.c_str(), "/dev/null", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawn(&child, bench.c_str(), &actions, nullptr, const_cast<char* const*>(probe),
                                     environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bench = Beside("gauge-bench-i386");
    setenv("GAUGE_MODULE_SUFFIX", std::getenv("GAUGE_MODULE_SUFFIX") != nullptr ? std::getenv("GAUGE_MODULE_SUFFIX") : ".gau", 1);
    std::vector<const char*> program;
    std::string emulator;
    if (!RunsDirectly(bench)) {
        emulator = OnPath("qemu-i386");
        if (emulator.empty()) {
            std::fprintf(stderr, "gauge-bench: this kernel cannot run 32-bit programs and qemu-i386 is missing (Debian: qemu-user)\n");
            return 2;
        }
        program.push_back(emulator.c_str());
    }
    program.push_back(bench.c_str());
    for (int k = 1; k < argc; ++k) {
        program.push_back(argv[k]);
    }
    program.push_back(nullptr);
    RunConfined(argc, argv, program.data());
    return 2;
}
