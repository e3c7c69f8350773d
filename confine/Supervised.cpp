#include "confine/Supervised.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "confine/FilePlan.h"
#include "confine/Landlock.h"
#include "confine/Supervisor.h"
#include "confine/SyscallFilter.h"

namespace {

constexpr const char* Name = "gauge-bench";
// What the bench may take in data: far beyond a panel's needs, short of
// taking the machine's memory.
constexpr rlim_t MostData = rlim_t{2} << 30;

[[noreturn]] void Fail(const std::string& reason) {
    std::fprintf(stderr, "%s: cannot confine the bench: %s (GAUGE_BENCH_UNCONFINED=1 runs it unconfined)\n", Name,
                 reason.c_str());
    std::fflush(stderr);
    _exit(2);
}

WatchPage::Page* CreatePage() {
    const int descriptor = memfd_create("gauge-watch", 0);
    if (descriptor < 0 || ftruncate(descriptor, sizeof(WatchPage::Page)) != 0) {
        Fail(std::string("no watch page: ") + std::strerror(errno));
    }
    void* mapped = mmap(nullptr, sizeof(WatchPage::Page), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (mapped == MAP_FAILED) {
        Fail(std::string("no watch page: ") + std::strerror(errno));
    }
    auto* page = new (mapped) WatchPage::Page{};
    page->magic = WatchPage::Magic;
    page->routineIndex = -1;
    setenv(WatchPage::DescriptorVariable, std::to_string(descriptor).c_str(), 1);
    return page;
}

// One byte with room for one descriptor beside it, as SCM_RIGHTS passes it.
struct DescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    DescriptorMessage() {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

void SendDescriptor(int socket, int descriptor) {
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    sendmsg(socket, &sent.message, 0);
}

int ReceiveDescriptor(int socket) {
    DescriptorMessage received;
    if (recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) <= 0) {
        return -1;
    }
    const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) {
        return -1;
    }
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    return descriptor;
}

std::string BenchFolder() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

// In the child: confined, then the listener goes to the supervisor.
void Confine(int argc, char** argv, int socket, pid_t supervisor) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor) {
        _exit(2);
    }
    const rlimit data{MostData, MostData};
    setrlimit(RLIMIT_DATA, &data);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const std::string note = ApplyLandlock(PlanFiles(arguments, BenchFolder())); !note.empty()) {
        std::fprintf(stderr, "%s: %s\n", Name, note.c_str());
    }
    const int listener = InstallSyscallFilter();
    if (listener < 0) {
        Fail(std::string("the system call filter: ") + std::strerror(errno));
    }
    SendDescriptor(socket, listener);
    close(listener);
    close(socket);
}

}  // namespace

void RunConfined(int argc, char** argv, const char* const* program) {
    if (const char* unconfined = std::getenv("GAUGE_BENCH_UNCONFINED"); unconfined != nullptr && std::strcmp(unconfined, "1") == 0) {
        if (program != nullptr) {
            execv(program[0], const_cast<char* const*>(program));
            Fail(std::string("cannot start ") + program[0] + ": " + std::strerror(errno));
        }
        return;
    }
    WatchPage::Page* page = CreatePage();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        Fail(std::string("socketpair: ") + std::strerror(errno));
    }
    std::fflush(nullptr);
    const pid_t supervisor = getpid();
    const pid_t child = fork();
    if (child < 0) {
        Fail(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(ends[0]);
        Confine(argc, argv, ends[1], supervisor);
        if (program != nullptr) {
            execv(program[0], const_cast<char* const*>(program));
            std::fprintf(stderr, "%s: cannot start %s: %s\n", Name, program[0], std::strerror(errno));
            _exit(2);
        }
        return;
    }
    close(ends[1]);
    const int listener = ReceiveDescriptor(ends[0]);
    close(ends[0]);
    const bool emulated = program != nullptr && std::string_view(program[0]).ends_with("qemu-i386");
    std::exit(Supervise({child, listener, page, program != nullptr ? 1 : 0, emulated, Name}));
}
