#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "host/WatchPage.h"

class ModuleMemory;

// Fault containment around each call into a gauge.
//
// The host catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGTRAP on an
// alternate signal stack. The outermost call into a gauge records a jump
// buffer (the compiler's own: no signal mask, no system call); a call the
// gauge's code makes back into it through a service only records which
// routine runs. A fault anywhere inside jumps back to the outermost call,
// which reports it, naming the innermost routine, instead of returning the
// gauge's result. A plain return goes back through the jump buffer too,
// which puts back the stack pointer and the registers a gauge must keep, and
// the guard clears the direction flag and (on 32-bit x86) reloads the
// segment registers of the thread's storage: damaged code may have changed
// any of them. A fault outside every guarded call goes to whatever handled
// the signal before (the default action: the process dies, as it should for
// a fault in the host itself).
//
// Each call stores the gauge and routine into the watch page
// (host/WatchPage.h) and counts callSerial up on entry and return. No timer
// runs inside the process: the supervisor, or without one a watchdog thread
// started at the first call, sees callSerial stuck past the budget and sends
// SIGVTALRM. When it arrives while the gauge's own code runs it jumps back as
// a fault does; in host code (a service the gauge called) it waits for the
// next, so that a jump never leaves the host's own routines half done, unless
// the host code itself runs for four budgets more.
//
// An act the confinement refused while the call ran (the watch page's
// actSerial moved) ends it as a fault does, at its return or at its overrun.
namespace GaugeGuard {

// What Fault::signal holds for a gauge that returned, but wrote over the
// stack beyond its own frame on the way; and for one whose act the
// confinement refused (the act is in Fault::act).
inline constexpr int StackOverwrite = -1;
inline constexpr int RefusedAct = -2;

// A call into the gauge: "GaugeUpdate", or "the callback of element" with
// index 3.
struct Routine {
    const char* what;
    int index = -1;
};

struct Fault {
    int signal = 0;         // SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP; SIGVTALRM for an overrun
    uintptr_t pc = 0;       // where the gauge was when it happened
    uintptr_t address = 0;  // the faulting address (SIGSEGV, SIGBUS)
    Routine routine{};      // the innermost routine running then
    const char* act = nullptr;  // what was refused: "start a program"; kept until the next refusal
};

// Runs call(context) guarded; false with the fault when it faulted or ran
// past the budget. memory is the gauge's, to tell its code from the host's.
bool Run(void (*call)(void* context), void* context, const ModuleMemory& memory, Routine routine, Fault& fault);

// The budget of one outermost call, in milliseconds of running time. The
// default is 10 s (the 32-bit host runs under an emulator);
// GAUGE_CALL_BUDGET_MS in the environment sets another at the first guarded
// call.
void SetBudget(uint32_t milliseconds);
uint32_t Budget();

namespace Detail {
// The innermost routine running and its gauge's memory, which the signal
// handlers read; the depth of guarded calls; the innermost routine an act
// was refused in, when it was a nested one.
extern const ModuleMemory* volatile runningMemory;
extern const char* volatile runningWhat;
extern volatile int runningIndex;
extern volatile sig_atomic_t depth;
extern Routine actBlamed;
}  // namespace Detail

// Whether a guarded call is running now.
inline bool Inside() {
    return Detail::depth > 0;
}

// A call the gauge makes back into itself through a service, while a guarded
// call runs, only says which routine runs: the outermost call's jump point
// serves it, and the watch page keeps naming the outermost routine. An act
// refused while it ran is blamed on it. Enter returns what was running.
struct Nested {
    const ModuleMemory* memory;
    const char* what;
    int index;
    uint32_t acts;
};

// The outermost call found the watch page already: it is read in place.
inline Nested EnterNested(const ModuleMemory& memory, Routine routine) {
    const Nested outer{Detail::runningMemory, Detail::runningWhat, Detail::runningIndex,
                       WatchPage::Detail::current->actSerial};
    Detail::runningMemory = &memory;
    Detail::runningWhat = routine.what;
    Detail::runningIndex = routine.index;
    return outer;
}

inline void LeaveNested(const Nested& outer, Routine routine) {
    if (WatchPage::Detail::current->actSerial != outer.acts && Detail::actBlamed.what == nullptr) [[unlikely]] {
        Detail::actBlamed = routine;
    }
    Detail::runningMemory = outer.memory;
    Detail::runningWhat = outer.what;
    Detail::runningIndex = outer.index;
}

// Runs code of a gauge that the guard cannot stop (a native module's
// constructors, which the loader runs) with the watch page naming it, so
// that the supervisor names it if it hangs or dies; false with the act when
// the confinement refused one meanwhile.
bool RunAnnounced(void (*call)(void* context), void* context, const std::string& gauge, Routine routine, Fault& fault);

template <typename Call>
bool RunAnnouncedCall(Call& call, const std::string& gauge, Routine routine, Fault& fault) {
    return RunAnnounced([](void* context) { (*static_cast<Call*>(context))(); },
                        const_cast<void*>(static_cast<const void*>(&call)), gauge, routine, fault);
}

// Sets the handlers up now rather than at the first call: a confined process
// may no longer change them once a gauge is loaded.
void Prepare();

// "SIGSEGV (invalid address 0x00000000) at dravelo.gau+0x1a2b", "running past
// its time budget of 10000 ms at ...".
std::string Describe(const Fault& fault, const ModuleMemory& memory);

// Runs any callable guarded.
template <typename Call>
bool RunCall(Call& call, const ModuleMemory& memory, Routine routine, Fault& fault) {
    return Run([](void* context) { (*static_cast<Call*>(context))(); },
               const_cast<void*>(static_cast<const void*>(&call)), memory, routine, fault);
}

}  // namespace GaugeGuard
