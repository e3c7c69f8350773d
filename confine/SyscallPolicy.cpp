#include "confine/SyscallPolicy.h"

#include <fcntl.h>

#include <algorithm>
#include <array>

namespace {

struct Rule {
    std::string_view name;
    std::string_view act;
    // Refused only while a gauge's call runs; the host's own calls pass (the
    // file system rules still bind them).
    bool gaugeOnly;
};

constexpr Rule Rules[] = {
    {"execve", "start a program", false},
    {"execveat", "start a program", false},
    {"fork", "create a process", false},
    {"vfork", "create a process", false},
    {"clone", "create a process", false},
    {"socket", "open a socket", false},
    {"socketpair", "open a socket", false},
    {"socketcall", "open a socket", false},
    {"connect", "connect to a network", false},
    {"bind", "connect to a network", false},
    {"listen", "connect to a network", false},
    {"accept", "connect to a network", false},
    {"accept4", "connect to a network", false},
    {"ptrace", "trace a process", false},
    {"process_vm_readv", "read another process's memory", false},
    {"process_vm_writev", "write another process's memory", false},
    {"pidfd_open", "reach another process", false},
    {"pidfd_getfd", "reach another process", false},
    {"pidfd_send_signal", "signal another process", false},
    {"kill", "signal another process", false},
    {"tgkill", "signal another process", false},
    {"tkill", "signal another process", true},
    {"setuid", "change its privileges", false},
    {"setgid", "change its privileges", false},
    {"setreuid", "change its privileges", false},
    {"setregid", "change its privileges", false},
    {"setresuid", "change its privileges", false},
    {"setresgid", "change its privileges", false},
    {"setfsuid", "change its privileges", false},
    {"setfsgid", "change its privileges", false},
    {"setgroups", "change its privileges", false},
    {"capset", "change its privileges", false},
    {"unshare", "change its privileges", false},
    {"setns", "change its privileges", false},
    {"mount", "change its privileges", false},
    {"chroot", "change its privileges", false},
    {"bpf", "change its privileges", false},
    {"perf_event_open", "trace a process", false},
    {"userfaultfd", "change its privileges", false},
    {"open", "open a file", true},
    {"openat", "open a file", true},
    {"openat2", "open a file", true},
    {"creat", "create a file", true},
    {"open_by_handle_at", "open a file", true},
    {"truncate", "change the file system", true},
    {"unlink", "change the file system", true},
    {"unlinkat", "change the file system", true},
    {"rename", "change the file system", true},
    {"renameat", "change the file system", true},
    {"renameat2", "change the file system", true},
    {"mkdir", "change the file system", true},
    {"mkdirat", "change the file system", true},
    {"rmdir", "change the file system", true},
    {"link", "change the file system", true},
    {"linkat", "change the file system", true},
    {"symlink", "change the file system", true},
    {"symlinkat", "change the file system", true},
    {"chmod", "change the file system", true},
    {"fchmodat", "change the file system", true},
    {"mmap", "map executable memory", true},
    {"mmap2", "map executable memory", true},
    {"mprotect", "map executable memory", true},
    {"pkey_mprotect", "map executable memory", true},
    {"rt_sigaction", "change how it handles signals", true},
    {"sigaction", "change how it handles signals", true},
    {"signal", "change how it handles signals", true},
    {"exit", "end the process", true},
    {"exit_group", "end the process", true},
};

// The names the filter hands over whatever the arguments: all but the ones
// it looks at itself.
constexpr auto Always = [] {
    constexpr std::string_view Filtered[] = {"clone", "mmap", "mmap2", "mprotect", "pkey_mprotect", "kill", "tgkill"};
    std::array<const char*, std::size(Rules) - std::size(Filtered)> names{};
    size_t count = 0;
    for (const Rule& rule : Rules) {
        if (std::find(std::begin(Filtered), std::end(Filtered), rule.name) == std::end(Filtered)) {
            names[count++] = rule.name.data();
        }
    }
    return names;
}();

constexpr uint64_t WriteFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

std::string_view OpenAct(std::string_view name, const uint64_t* arguments) {
    if (name == "creat") {
        return "create a file";
    }
    const uint64_t flags = name == "open" ? arguments[1] : name == "openat" ? arguments[2] : WriteFlags;
    if ((flags & O_CREAT) != 0) {
        return "create a file";
    }
    return (flags & WriteFlags) != 0 ? "open a file for writing" : "open a file";
}

}  // namespace

std::span<const char* const> SupervisedCalls() {
    return Always;
}

CallAnswer AnswerCall(std::string_view name, const uint64_t* arguments, Running running, int64_t processId) {
    const Rule* rule = std::find_if(std::begin(Rules), std::end(Rules), [&](const Rule& r) { return r.name == name; });
    if (rule == std::end(Rules)) {
        return {false, {}};
    }
    if ((name == "tkill" || name == "kill" || name == "tgkill") && static_cast<int64_t>(static_cast<int32_t>(arguments[0])) == processId) {
        return {false, {}};
    }
    if (rule->gaugeOnly && running == Running::Host) {
        return {false, {}};
    }
    if (name == "open" || name == "openat" || name == "openat2" || name == "creat") {
        const std::string_view act = OpenAct(name, arguments);
        return {running == Running::Gauge || act != "open a file", act};
    }
    if (running == Running::Loader && rule->act == "map executable memory") {
        return {false, {}};
    }
    return {true, rule->act};
}
