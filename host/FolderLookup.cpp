// On 32 bits, folders and files of 64-bit inode numbers and sizes read
// only through the large-file calls.
#define _FILE_OFFSET_BITS 64

#include "host/FolderLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

// Longer names are no gauge's or bitmap's: the simulator's own stop at 64.
constexpr size_t LongestName = 64;
// A folder of more entries than this is not searched further.
constexpr size_t MostEntries = 100000;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string FileNameFault(std::string_view name) {
    if (name.empty()) {
        return "an empty name";
    }
    if (name.size() > LongestName) {
        return "a name longer than " + std::to_string(LongestName) + " bytes";
    }
    if (name == "." || name == "..") {
        return "a folder, not a file name";
    }
    if (name.find_first_of("/\\:") != std::string_view::npos) {
        return "a path";
    }
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "a control byte in the name";
    }
    return {};
}

std::optional<std::string> FindInFolder(const std::string& folder, std::string_view name) {
    if (!FileNameFault(name).empty()) {
        return std::nullopt;
    }
    const std::string prefix = folder.empty() ? std::string("./") : folder + "/";
    if (const std::string exact = prefix + std::string(name); Exists(exact)) {
        return exact;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (listing == nullptr) {
        return std::nullopt;
    }
    // The first in byte order among names that differ only in case, whatever
    // order the folder lists them in.
    std::optional<std::string> found;
    size_t entries = 0;
    while (const dirent* entry = readdir(listing.get())) {
        if (++entries > MostEntries) {
            break;
        }
        const std::string_view candidate = entry->d_name;
        if (SameInAnyCase(candidate, name) && (!found || candidate < *found)) {
            found = std::string(candidate);
        }
    }
    return found ? std::optional<std::string>(prefix + *found) : std::nullopt;
}
