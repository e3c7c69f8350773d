#pragma once

#include <cstdint>
#include <string>

class ModuleMemory;

// Fault containment around each call into a gauge.
//
// The host catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGTRAP on an
// alternate signal stack. A call into a gauge records a jump buffer
// (sigsetjmp, without the signal mask, so that an ordinary call costs no
// system call); a fault while a guarded call runs jumps back to the innermost
// one (siglongjmp), which then reports it instead of returning the gauge's
// result. A plain return goes back through the jump buffer too, which puts
// back the stack pointer and the registers a gauge must keep, and the guard
// clears the direction flag and (on 32-bit x86) reloads the segment registers
// of the thread's storage: damaged code may have changed any of them. A fault outside
// every guarded call goes to whatever handled the signal before (the default
// action: the process dies, as it should for a fault in the host itself).
//
// The time budget is a watchdog on the process's own running time: the
// outermost guarded call arms ITIMER_VIRTUAL and disarms it on return, so a
// host that is merely kept waiting by a busy machine never cuts a gauge short,
// and a process's other timers (ITIMER_REAL, SIGALRM: a fuzzer's) are left
// alone. When it expires while the gauge's own code runs, SIGVTALRM jumps
// back as a fault does; when it expires in host code (a service the gauge
// called), the watchdog looks again a little later, so that a jump never
// leaves the host's own routines half done, unless the host code itself runs
// for four budgets more.
namespace GaugeGuard {

// What Fault::signal holds for a gauge that returned, but wrote over the
// stack beyond its own frame on the way.
inline constexpr int StackOverwrite = -1;

struct Fault {
    int signal = 0;         // SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP; SIGVTALRM for an overrun
    uintptr_t pc = 0;       // where the gauge was when it happened
    uintptr_t address = 0;  // the faulting address (SIGSEGV, SIGBUS)
};

// Runs call(context) guarded; false with the fault when it faulted or ran
// past the budget. memory is the gauge's, to tell its code from the host's.
bool Run(void (*call)(void* context), void* context, const ModuleMemory& memory, Fault& fault);

// The budget of one outermost call, in milliseconds of running time. The
// default is 10 s (the 32-bit host runs under an emulator);
// GAUGE_CALL_BUDGET_MS in the environment sets another at the first guarded
// call.
void SetBudget(uint32_t milliseconds);
uint32_t Budget();

// Whether a guarded call is running now.
bool Inside();

// "SIGSEGV (invalid address 0x00000000) at dravelo.gau+0x1a2b", "running past
// its time budget of 10000 ms at ...".
std::string Describe(const Fault& fault, const ModuleMemory& memory);

// Runs any callable guarded.
template <typename Call>
bool RunCall(Call& call, const ModuleMemory& memory, Fault& fault) {
    return Run([](void* context) { (*static_cast<Call*>(context))(); },
               const_cast<void*>(static_cast<const void*>(&call)), memory, fault);
}

}  // namespace GaugeGuard
