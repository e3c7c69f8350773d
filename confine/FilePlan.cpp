#include "confine/FilePlan.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Measured with strace over the bench's commands: the loader, the C++
// runtime, Cairo's fonts and fontconfig's caches, the emulator.
constexpr const char* SystemReadable[] = {
    "/usr", "/lib", "/lib64", "/lib32", "/bin", "/etc/ld.so.cache", "/etc/fonts", "/etc/localtime",
    "/var/cache/fontconfig", "/dev/null", "/dev/urandom", "/proc/self",
};

std::string Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path found = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::string() : found.string();
}

void AddPath(std::vector<std::string>& list, const std::string& path) {
    if (!path.empty()) {
        list.push_back(path);
    }
}

// A path named on the command line: itself when it is a folder, else the
// folder it lies (or would be made) in.
std::string FolderOf(const std::string& argument) {
    std::error_code error;
    const std::filesystem::path path(argument);
    if (std::filesystem::is_directory(path, error)) {
        return Absolute(path);
    }
    const std::filesystem::path parent = std::filesystem::absolute(path, error).parent_path();
    return std::filesystem::is_directory(parent, error) ? Absolute(parent) : std::string();
}

}  // namespace

FilePlan PlanFiles(const std::vector<std::string>& arguments, const std::string& benchFolder) {
    FilePlan plan;
    for (const char* path : SystemReadable) {
        plan.readable.push_back(path);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        plan.readable.push_back(std::string(home) + "/.cache/fontconfig");
        plan.readable.push_back(std::string(home) + "/.config/fontconfig");
    }
    // The bench's installation: dist/ (its panels, art and gauges) or the
    // build folder.
    AddPath(plan.readable, Absolute(std::filesystem::path(benchFolder).parent_path()));
    std::error_code error;
    const std::string current = Absolute(std::filesystem::current_path(error));
    AddPath(plan.readable, current);
    AddPath(plan.writable, current);
    const char* temporary = std::getenv("TMPDIR");
    AddPath(plan.writable, Absolute(temporary != nullptr && *temporary == '/' ? temporary : "/tmp"));
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument[0] == '-' && argument.size() > 1) {
            continue;
        }
        const std::string folder = FolderOf(argument);
        AddPath(plan.readable, folder);
        AddPath(plan.writable, folder);
    }
    return plan;
}
