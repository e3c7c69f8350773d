#include "confine/Supervisor.h"

#include <linux/seccomp.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "confine/SyscallPolicy.h"

namespace {

// A call into host code the gauge called gets four budgets more from the
// guard; then the supervisor gives the guard this long to jump out.
constexpr int HostBudgets = 4;
constexpr int64_t GraceMs = 1000;
constexpr uint32_t DefaultBudgetMs = 10000;

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void Say(const std::string& line) {
    std::printf("{\"error\":%s}\n", JsonText(line).c_str());
    std::fflush(stdout);
}

// "dravelo.gau: GaugeUpdate", "misbehaving.so: the callback of element 3".
std::string GaugeAndRoutine(const WatchPage::Page& page) {
    std::string routine = Bounded(page.routine, sizeof page.routine);
    if (page.routineIndex >= 0) {
        routine += " " + std::to_string(page.routineIndex);
    }
    return Bounded(page.gauge, sizeof page.gauge) + ": " + routine;
}

bool GaugeRunning(const WatchPage::Page& page) {
    return (page.callSerial & 1) != 0;
}

// The first act refused in a call is the one its line names: a gauge refused
// a program start that then ends its process tried to start a program.
uint32_t lastRefusedIn = 0;

void Refuse(WatchPage::Page& page, std::string_view act) {
    if (page.actSerial != 0 && lastRefusedIn == page.callSerial) {
        return;
    }
    lastRefusedIn = page.callSerial;
    const size_t length = std::min(act.size(), sizeof page.act - 1);
    std::memcpy(page.act, act.data(), length);
    page.act[length] = '\0';
    __atomic_add_fetch(&page.actSerial, 1, __ATOMIC_SEQ_CST);
}

void Answer(const Supervision& supervision, int& launchesLeft) {
    seccomp_notif* request = nullptr;
    seccomp_notif_resp* response = nullptr;
    if (seccomp_notify_alloc(&request, &response) != 0) {
        return;
    }
    if (seccomp_notify_receive(supervision.listener, request) == 0) {
        char* name = seccomp_syscall_resolve_num_arch(request->data.arch, request->data.nr);
        const std::string_view called = name != nullptr ? name : "";
        CallAnswer answer{false, {}};
        const bool launch = (called == "execve" || called == "execveat") && launchesLeft > 0;
        const bool emulators = called == "exit" || called == "exit_group" || called == "rt_sigaction";
        if (launch) {
            --launchesLeft;
        } else if (!emulators || !supervision.emulated) {
            uint64_t arguments[6];
            std::copy(std::begin(request->data.args), std::end(request->data.args), arguments);
            const WatchPage::Page& page = *supervision.page;
            const Running running = !GaugeRunning(page) ? Running::Host
                                    : page.loading != 0 ? Running::Loader
                                                        : Running::Gauge;
            answer = AnswerCall(called, arguments, running, supervision.child);
        }
        response->id = request->id;
        if (answer.refused) {
            Refuse(*supervision.page, answer.act);
            response->error = -EPERM;
            response->val = 0;
            response->flags = 0;
        } else {
            response->error = 0;
            response->val = 0;
            response->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        }
        seccomp_notify_respond(supervision.listener, response);
        std::free(name);
    }
    seccomp_notify_free(request, response);
}

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

int Ended(const Supervision& supervision, int status) {
    const WatchPage::Page& page = *supervision.page;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (GaugeRunning(page)) {
            Say(GaugeAndRoutine(page) + " killed the bench with " + SignalName(signal) + "; the run stops here");
            return 1;
        }
        Say(supervision.name + " died of " + SignalName(signal));
        return 128 + signal;
    }
    const int code = WEXITSTATUS(status);
    if (page.reachedEnd != 0) {
        return code;
    }
    if (GaugeRunning(page)) {
        Say(GaugeAndRoutine(page) + " ended the bench's process (status " + std::to_string(code) + "); the run stops here");
    } else if (code == 0) {
        Say(supervision.name + " ended before its run did");
    }
    return code != 0 ? code : 1;
}

}  // namespace

int Supervise(const Supervision& supervision) {
    WatchPage::Page& page = *supervision.page;
    int launchesLeft = supervision.launchesLeft;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, supervision.child, 0));
    uint32_t seen = page.callSerial;
    int64_t since = NowMs();
    for (;;) {
        const uint32_t budget = page.budgetMs != 0 ? page.budgetMs : DefaultBudgetMs;
        const int tick = static_cast<int>(std::clamp<uint32_t>(budget / 8, 5, 100));
        pollfd watched[2] = {{process, POLLIN, 0}, {supervision.listener, POLLIN, 0}};
        const int ready = poll(watched, supervision.listener >= 0 ? 2 : 1, tick);
        if (ready > 0 && (watched[1].revents & POLLIN) != 0) {
            Answer(supervision, launchesLeft);
        }
        int status = 0;
        if (waitpid(supervision.child, &status, WNOHANG) == supervision.child) {
            close(process);
            return Ended(supervision, status);
        }
        const uint32_t serial = page.callSerial;
        const int64_t now = NowMs();
        if (serial != seen || !GaugeRunning(page)) {
            seen = serial;
            since = now;
            continue;
        }
        const int64_t stuck = now - since;
        if (stuck >= static_cast<int64_t>(budget) * (1 + HostBudgets) + GraceMs) {
            kill(supervision.child, SIGKILL);
            waitpid(supervision.child, &status, 0);
            close(process);
            Say(GaugeAndRoutine(page) + " ran past its time budget of " + std::to_string(budget) +
                " ms and could not be stopped; the run stops here");
            return 1;
        }
        if (stuck >= budget) {
            kill(supervision.child, SIGVTALRM);
        }
    }
}
