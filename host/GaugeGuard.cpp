#include "host/GaugeGuard.h"

#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>

#include <alloca.h>
#include <pthread.h>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/AllBytes.h"
#include "host/ModuleMemory.h"
#include "host/WatchPage.h"

// GCC says it is built with AddressSanitizer one way, clang another.
#if defined(__SANITIZE_ADDRESS__)
#define GUARD_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUARD_UNDER_ASAN 1
#endif
#endif
#if defined(GUARD_UNDER_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace GaugeGuard {

const ModuleMemory* volatile Detail::runningMemory = nullptr;
const char* volatile Detail::runningWhat = nullptr;
volatile int Detail::runningIndex = -1;
volatile sig_atomic_t Detail::depth = 0;
Routine Detail::actBlamed{};

namespace {

using Detail::depth;
using Detail::runningIndex;
using Detail::runningMemory;
using Detail::runningWhat;
using Detail::actBlamed;

// SIGTRAP too: a stray int3 byte in damaged code raises it.
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// What the jump buffer is jumped to with: a fault, or the gauge's return.
constexpr int FaultJump = 1;
constexpr int ReturnJump = 2;
constexpr uint32_t DefaultBudgetMs = 10000;
// Host code a gauge called gets this many budgets more before an overrun cuts
// it short too.
constexpr uint32_t HostBudgets = 4;
constexpr size_t AlternateStackSize = 64 * 1024;
// Stack left unused between the guard's own frame and the gauge's: a gauge
// that writes past its frame (a smashed buffer) hits it before it reaches the
// guard's jump buffer, and the pattern shows that it did.
constexpr size_t StackGap = 256;
constexpr unsigned char GapPattern = 0xA7;

// The compiler's own jump buffer: the frame pointer, the stack pointer and
// where to resume, a few stores, where sigsetjmp and siglongjmp take a
// hundred instructions a call. The function that sets it keeps nothing in
// registers across it, so the registers a gauge must keep come back from
// that function's frame, and its return restores its caller's.
struct Frame {
    void* jump[5];
    Fault* fault;
    volatile int jumped;
};

Frame* outermost = nullptr;
volatile sig_atomic_t announcedOverrun = 0;
// When an overrun signal first found host code running, and in which call.
volatile uint32_t hostSerial = 0;
int64_t hostSinceMs = 0;
uint32_t budgetMs = DefaultBudgetMs;
// The routine text last copied into the watch page.
const char* publishedWhat = nullptr;
struct sigaction previous[std::size(FaultSignals)];
alignas(16) char alternateStack[AlternateStackSize];
alignas(16) const unsigned char gapPattern[StackGap] = {
#define GAP8 GapPattern, GapPattern, GapPattern, GapPattern, GapPattern, GapPattern, GapPattern, GapPattern
#define GAP64 GAP8, GAP8, GAP8, GAP8, GAP8, GAP8, GAP8, GAP8
    GAP64, GAP64, GAP64, GAP64
#undef GAP64
#undef GAP8
};

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

uintptr_t ProgramCounter(const void* context) {
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(user->uc_mcontext.pc);
#else
    (void)user;
    return 0;
#endif
}

// A sanitizer keeps marks on the stack for the frames a jump skips: they
// are cleared as its own longjmp would.
void ForgetSkippedFrames() {
#if defined(GUARD_UNDER_ASAN)
    __asan_handle_no_return();
#endif
}

// Back to the outermost call's jump point, saying why.
[[noreturn]] void JumpBack(Frame& frame, int jumped) {
    frame.jumped = jumped;
    ForgetSkippedFrames();
#if defined(__EMSCRIPTEN__)
    // WebAssembly makes each call directly (Run): nothing jumps there.
    std::abort();
#else
    __builtin_longjmp(frame.jump, 1);
#endif
}

[[noreturn]] void JumpOut(int signal, uintptr_t pc, uintptr_t address) {
    Fault& fault = *outermost->fault;
    fault.signal = signal;
    fault.pc = pc;
    fault.address = address;
    fault.routine = {runningWhat, runningIndex};
    // The jump does not restore the mask, so the signals the handler blocks
    // are let through again here.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int each : FaultSignals) {
        sigaddset(&blocked, each);
    }
    sigaddset(&blocked, SIGVTALRM);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    JumpBack(*outermost, FaultJump);
}

void OnFault(int signal, siginfo_t* info, void* context) {
    if (depth == 0) {
        // Not the gauge's: the handler from before takes it when the
        // instruction faults again.
        for (size_t k = 0; k < std::size(FaultSignals); ++k) {
            if (FaultSignals[k] == signal) {
                sigaction(signal, &previous[k], nullptr);
            }
        }
        return;
    }
    const bool addressed = signal == SIGSEGV || signal == SIGBUS;
    JumpOut(signal, ProgramCounter(context), addressed ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
}

void OnOverrun(int, siginfo_t*, void* context) {
    if (depth == 0) {
        // Code the guard cannot jump out of (a native module's constructors):
        // the signal has ended any system call it waited in, and its loading
        // fails.
        announcedOverrun = WatchPage::Current().loading != 0;
        return;
    }
    const uintptr_t pc = ProgramCounter(context);
    if (runningMemory->IsCode(reinterpret_cast<const void*>(pc))) {
        JumpOut(SIGVTALRM, pc, 0);
    }
    const uint32_t serial = WatchPage::Current().callSerial;
    if (hostSerial != serial) {
        hostSerial = serial;
        hostSinceMs = NowMs();
    } else if (NowMs() - hostSinceMs >= static_cast<int64_t>(HostBudgets) * budgetMs) {
        JumpOut(SIGVTALRM, pc, 0);
    }
}

// Without a supervisor, a process of the process's own watches the page:
// forked at the first call, it looks a few times a budget, sleeping between
// (the calls it watches make no system call to wake it), and ends with the
// process. Not a thread: under qemu-user a new thread's storage segment takes
// the place of the one the guard reloads after each call.
#if !defined(__EMSCRIPTEN__)
[[noreturn]] void Watch(const WatchPage::Page& page, pid_t target) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != target) {
        _exit(0);
    }
    uint32_t seen = page.callSerial;
    int64_t since = NowMs();
    for (;;) {
        const uint32_t budget = page.budgetMs != 0 ? page.budgetMs : DefaultBudgetMs;
        const uint32_t tick = std::clamp<uint32_t>(budget / 8, 5, 250);
        timespec pause{static_cast<time_t>(tick / 1000), static_cast<long>(tick % 1000) * 1000000};
        nanosleep(&pause, nullptr);
        const uint32_t serial = page.callSerial;
        const int64_t now = NowMs();
        if (serial != seen || (serial & 1) == 0) {
            seen = serial;
            since = now;
        } else if (now - since >= budget) {
            kill(target, SIGVTALRM);
        }
    }
}

void StartWatchdog() {
    const WatchPage::Page& page = WatchPage::Current();
    const pid_t target = getpid();
    // The raw call runs no fork handlers: the watchdog is no process of the
    // host's, and the handler below would start another for it.
    if (syscall(SYS_fork) == 0) {
        Watch(page, target);
    }
}
#else
// WebAssembly makes each call directly: nothing to watch.
void StartWatchdog() {}
#endif

// A child forked after the first call has a page of its own to watch.
void RestartWatchdog() {
    if (!WatchPage::Supervised()) {
        WatchPage::Renew();
        StartWatchdog();
    }
}

void InstallOnce() {
    static const bool installed = [] {
        // The services ask where this thread's stack lies; the C library
        // reads it from the process's map, which is best read now, before a
        // gauge call, in which a confined process opens no file.
        OnThreadStack(nullptr, 0);
        if (const char* text = std::getenv("GAUGE_CALL_BUDGET_MS"); text != nullptr && *text != '\0') {
            const long value = std::strtol(text, nullptr, 10);
            if (value > 0) {
                budgetMs = static_cast<uint32_t>(value);
            }
        }
        WatchPage::Current().budgetMs = budgetMs;
        // A stack of its own for the handler: the gauge may have used up its
        // stack, or pointed the stack register anywhere. One set up before
        // (a sanitizer's) serves as well.
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) != 0) {
            stack_t ours{};
            ours.ss_sp = alternateStack;
            ours.ss_size = sizeof alternateStack;
            sigaltstack(&ours, nullptr);
        }
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGVTALRM);
        for (size_t k = 0; k < std::size(FaultSignals); ++k) {
            sigaction(FaultSignals[k], &action, &previous[k]);
        }
        action.sa_sigaction = OnOverrun;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigaction(SIGVTALRM, &action, nullptr);
        if (!WatchPage::Supervised()) {
            StartWatchdog();
        }
        pthread_atfork(nullptr, nullptr, RestartWatchdog);
        return true;
    }();
    (void)installed;
}

void CopyText(char* to, size_t size, const char* from) {
    size_t k = 0;
    for (; k + 1 < size && from[k] != '\0'; ++k) {
        to[k] = from[k];
    }
    to[k] = '\0';
}

// The act the confinement refused, out of the page, which the gauge may
// scribble on too: taken bounded.
const char* TakeAct(const WatchPage::Page& page) {
    static char act[WatchPage::ActBytes];
    CopyText(act, sizeof act, page.act);
    return act;
}

// Tells the page which routine runs now; the texts are copied only when they
// change.
void Publish(WatchPage::Page& page, const ModuleMemory& memory, Routine routine) {
    if (routine.what != publishedWhat) {
        publishedWhat = routine.what;
        CopyText(page.routine, sizeof page.routine, routine.what);
    }
    page.routineIndex = routine.index;
    // Compared at each call, since the gauge may have scribbled on it; a
    // name too long for the page is compared as far as it was copied.
    const std::string& name = memory.Name();
    const size_t kept = std::min(name.size(), sizeof page.gauge - 1);
    if (std::memcmp(page.gauge, name.c_str(), kept) != 0 || page.gauge[kept] != '\0') {
        CopyText(page.gauge, sizeof page.gauge, name.c_str());
    }
}

// What a gauge may have left changed that the jump buffer does not hold: the
// direction flag, which the host's string routines assume clear, and on
// 32-bit x86 the segment registers that hold the thread's storage.
struct MachineState {
#if defined(__i386__)
    uint16_t fs;
    uint16_t gs;
#endif
};

MachineState SaveMachineState() {
    MachineState state{};
#if defined(__i386__)
    asm volatile("mov %%fs, %0\n\tmov %%gs, %1" : "=r"(state.fs), "=r"(state.gs));
#endif
    return state;
}

void RestoreMachineState([[maybe_unused]] const MachineState& state) {
#if defined(__i386__)
    asm volatile("mov %0, %%fs\n\tmov %1, %%gs" : : "r"(state.fs), "r"(state.gs) : "memory");
#endif
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("cld" : : : "memory");
#endif
}


// Calls the outermost call and jumps back through the jump buffer even on a
// plain return: that restores the stack pointer and the registers the gauge
// had to keep, which damaged code may not have kept. Not in the function
// that set the buffer, where the compiler allows no jump to it.
[[gnu::noinline]] void CallThenJump(Frame& frame, void (*call)(void* context), void* context) {
    call(context);
    JumpBack(frame, ReturnJump);
}

}  // namespace

bool Run(void (*call)(void* context), void* context, const ModuleMemory& memory, Routine routine, Fault& fault) {
#if defined(__EMSCRIPTEN__)
    // WebAssembly has no signals to catch a fault by, a trap ends the page's
    // call whatever the host does, and its longjmp is a script exception:
    // the call is made directly.
    (void)memory, (void)routine, (void)fault;
    call(context);
    return true;
#else
    if (depth > 0) {
        const Nested outer = EnterNested(memory, routine);
        call(context);
        LeaveNested(outer, routine);
        return true;
    }
    InstallOnce();
    WatchPage::Page& page = WatchPage::Current();
    Frame frame;
    frame.fault = &fault;
    frame.jumped = 0;
    auto* volatile gap = static_cast<unsigned char*>(alloca(StackGap));
    std::memcpy(gap, gapPattern, StackGap);
    const MachineState machine = SaveMachineState();
    const uint32_t acts = page.actSerial;
    runningMemory = &memory;
    runningWhat = routine.what;
    runningIndex = routine.index;
    actBlamed = {};
    Publish(page, memory, routine);
    if (__builtin_setjmp(frame.jump) == 0) {
        outermost = &frame;
        page.callSerial = page.callSerial + 1;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        depth = 1;
        CallThenJump(frame, call, context);
    }
    const int jumped = frame.jumped;
    RestoreMachineState(machine);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    depth = 0;
    // An act refused in the call stops the gauge whatever it did after.
    page.callSerial = page.callSerial + 1;
    if (page.actSerial != acts) {
        fault.signal = RefusedAct;
        fault.routine = actBlamed.what != nullptr ? actBlamed : jumped == FaultJump ? fault.routine : routine;
        fault.act = TakeAct(page);
        return false;
    }
    if (jumped == FaultJump) {
        return false;
    }
    if (!AllBytesAre<StackGap>(gap, GapPattern)) {
        fault = {StackOverwrite, 0, reinterpret_cast<uintptr_t>(gap), routine, {}};
        return false;
    }
    return true;
#endif
}

void SetBudget(uint32_t milliseconds) {
    InstallOnce();
    budgetMs = milliseconds > 0 ? milliseconds : DefaultBudgetMs;
    WatchPage::Current().budgetMs = budgetMs;
}

uint32_t Budget() {
    InstallOnce();
    return budgetMs;
}

bool RunAnnounced(void (*call)(void* context), void* context, const std::string& gauge, Routine routine, Fault& fault) {
#if !defined(__EMSCRIPTEN__)
    InstallOnce();
    WatchPage::Page& page = WatchPage::Current();
    CopyText(page.gauge, sizeof page.gauge, gauge.c_str());
    publishedWhat = routine.what;
    CopyText(page.routine, sizeof page.routine, routine.what);
    page.routineIndex = routine.index;
    const uint32_t acts = page.actSerial;
    announcedOverrun = 0;
    page.loading = 1;
    page.callSerial = page.callSerial + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    call(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    page.callSerial = page.callSerial + 1;
    page.loading = 0;
    if (page.actSerial != acts) {
        fault = {RefusedAct, 0, 0, {routine.what, routine.index}, TakeAct(page)};
        return false;
    }
    if (announcedOverrun != 0) {
        fault = {SIGVTALRM, 0, 0, {routine.what, routine.index}, {}};
        return false;
    }
#else
    (void)gauge, (void)routine, (void)fault;
    call(context);
#endif
    return true;
}

void Prepare() {
#if !defined(__EMSCRIPTEN__)
    InstallOnce();
#endif
}

std::string Describe(const Fault& fault, const ModuleMemory& memory) {
    if (fault.signal == SIGVTALRM) {
        const std::string ran = "ran past its time budget of " + std::to_string(budgetMs) + " ms";
        return fault.pc == 0 ? ran : ran + " (stopped at " + memory.Where(fault.pc) + ")";
    }
    if (fault.signal == RefusedAct) {
        return std::string("tried to ") + (fault.act != nullptr ? fault.act : "act") + ": refused";
    }
    if (fault.signal == StackOverwrite) {
        return "wrote past its own stack frame into the host's";
    }
    std::string text = "died of ";
    switch (fault.signal) {
        case SIGSEGV: text += "SIGSEGV"; break;
        case SIGBUS: text += "SIGBUS"; break;
        case SIGILL: text += "SIGILL"; break;
        case SIGFPE: text += "SIGFPE"; break;
        case SIGTRAP: text += "SIGTRAP"; break;
        default: text += "signal " + std::to_string(fault.signal); break;
    }
    text += " at " + memory.Where(fault.pc);
    if (fault.signal == SIGSEGV || fault.signal == SIGBUS) {
        text += " (address " + HexValue(fault.address) + ")";
    }
    return text;
}

}  // namespace GaugeGuard
