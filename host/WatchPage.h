#pragma once

#include <cstdint>

// What a bench process tells the supervisor that started it, through one
// shared page: which gauge and routine runs now, whether the run reached its
// end, and (written by whoever refused it) an act of the gauge's that the
// confinement refused. The process only stores into it, so that a call into a
// gauge costs no system call; the supervisor reads it to name the gauge and
// routine of a hang or a death.
//
// The supervisor creates the page (a memfd of one page) and hands its
// descriptor down in GAUGE_WATCH_FD. Without one (a test linking the host)
// the page is memory the process shares with the watchdog it forks
// (host/GaugeGuard.h); in the page's WebAssembly, its own.
namespace WatchPage {

inline constexpr uint32_t Magic = 0x31505747;  // "GWP1"
inline constexpr const char* DescriptorVariable = "GAUGE_WATCH_FD";
inline constexpr int GaugeBytes = 256;
inline constexpr int RoutineBytes = 96;
inline constexpr int ActBytes = 96;

struct Page {
    uint32_t magic;
    // The budget of one outermost call into a gauge, in milliseconds.
    uint32_t budgetMs;
    // Counted up on entry to and on return from each outermost call: odd
    // while a gauge's code (or a service it called) runs.
    volatile uint32_t callSerial;
    // 1 once the run has reached its end: an exit before that is a failure.
    volatile uint32_t reachedEnd;
    // Counted up by whoever refused an act of the running gauge (the
    // confinement's trap handler, or the supervisor), after writing act.
    volatile uint32_t actSerial;
    // 1 while the system's loader runs a native module's constructors: it
    // opens and maps the module's files itself meanwhile.
    volatile uint32_t loading;
    // What routine numbers (an element, a timer), or -1.
    volatile int32_t routineIndex;
    // The gauge's file name and its outermost routine running now (or
    // last): "dravelo.so", "GaugeUpdate".
    char gauge[GaugeBytes];
    char routine[RoutineBytes];
    // What was refused: "start a program", "open a socket".
    char act[ActBytes];
};

namespace Detail {
extern Page* current;
Page& FindCurrent();
}  // namespace Detail

// The page of this process: the supervisor's when GAUGE_WATCH_FD names one,
// otherwise the process's own. Set up on first use, then kept at hand: every
// call into a gauge stores into it.
inline Page& Current() {
    Page* page = Detail::current;
    return page != nullptr ? *page : Detail::FindCurrent();
}

// Whether a supervisor reads the page.
bool Supervised();

// In a child forked from a process without a supervisor: a page of its own,
// no longer shared with the parent's watchdog.
void Renew();

}  // namespace WatchPage
