#include "confine/Landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Newer than Debian 12's kernel headers; the numbers are the kernel's ABI.
constexpr uint64_t FsTruncate = 1ULL << 14;    // ABI 3
constexpr uint64_t FsIoctlDevice = 1ULL << 15; // ABI 5
constexpr uint64_t NetBindTcp = 1ULL << 0;     // ABI 4
constexpr uint64_t NetConnectTcp = 1ULL << 1;
constexpr uint64_t ScopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr uint64_t ScopeSignal = 1ULL << 1;

struct RulesetAttributes {
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
    uint64_t scoped;
};

constexpr uint64_t ReadAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t WriteAccess = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                 LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_DIR |
                                 LANDLOCK_ACCESS_FS_MAKE_REG | FsTruncate;
// What a file (not a folder) may be given.
constexpr uint64_t FileAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE |
                                LANDLOCK_ACCESS_FS_WRITE_FILE | FsTruncate;

int Abi() {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi < 0 ? 0 : static_cast<int>(abi);
}

uint64_t HandledFs(int abi) {
    uint64_t access = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2) {
        access |= LANDLOCK_ACCESS_FS_REFER;
    }
    if (abi >= 3) {
        access |= FsTruncate;
    }
    if (abi >= 5) {
        access |= FsIoctlDevice;
    }
    return access;
}

// Paths that do not exist on this machine are left out.
void AllowBeneath(int ruleset, const std::string& path, uint64_t access, uint64_t handled) {
    const int descriptor = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && !S_ISDIR(status.st_mode)) {
        access &= FileAccess;
    }
    landlock_path_beneath_attr rule{};
    rule.allowed_access = access & handled;
    rule.parent_fd = descriptor;
    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(descriptor);
}

}  // namespace

std::string ApplyLandlock(const FilePlan& plan) {
    const int abi = Abi();
    if (abi == 0) {
        return "this kernel has no Landlock: files and connections are not confined, system calls are";
    }
    RulesetAttributes attributes{HandledFs(abi), 0, 0};
    size_t size = sizeof(uint64_t);
    if (abi >= 4) {
        attributes.handledAccessNet = NetBindTcp | NetConnectTcp;
        size = 2 * sizeof(uint64_t);
    }
    if (abi >= 6) {
        attributes.scoped = ScopeAbstractUnixSocket | ScopeSignal;
        size = sizeof attributes;
    }
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) {
        return std::string("Landlock refused a ruleset (") + std::strerror(errno) + "): files are not confined";
    }
    for (const std::string& path : plan.readable) {
        AllowBeneath(ruleset, path, ReadAccess, attributes.handledAccessFs);
    }
    for (const std::string& path : plan.writable) {
        AllowBeneath(ruleset, path, ReadAccess | WriteAccess, attributes.handledAccessFs);
    }
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    const long restricted = syscall(SYS_landlock_restrict_self, ruleset, 0);
    const int reason = errno;
    close(ruleset);
    if (restricted != 0) {
        return std::string("Landlock could not confine the bench (") + std::strerror(reason) + "): files are not confined";
    }
    if (abi < 4) {
        return "this kernel's Landlock has no network rules: connections are refused by the system call filter alone";
    }
    return {};
}
