#include <algorithm>
#include <list>

#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace {

struct Timer {
    WinShim::TimerInfo info;
    uint64_t order;  // creation order, to break ties between timers due together
    bool live;
};

// A list keeps every timer where it is while a timer routine adds or kills
// others; killed timers are only marked and swept once no firing is under way.
struct TimerState {
    std::list<Timer> timers;
    uint64_t now = 0;
    uint64_t nextOrder = 0;
    UINT_PTR nextThreadTimerId = FirstThreadTimerId;
    bool failing = false;
    int firingDepth = 0;

    // Thread timers get identifiers of the system's choosing; ours count up
    // from here, never the small numbers a gauge would ask for.
    static constexpr UINT_PTR FirstThreadTimerId = 0x7FF0;
};

TimerState& State() {
    static TimerState state;
    return state;
}

// Windows raises intervals below its minimum to 10 ms.
constexpr UINT MinimumInterval = 10;
constexpr DWORD ErrorInvalidWindowHandle = 1400;

Timer* Find(HWND window, UINT_PTR id) {
    for (Timer& timer : State().timers) {
        if (timer.live && timer.info.window == window && timer.info.id == id) {
            return &timer;
        }
    }
    return nullptr;
}

void Sweep() {
    if (State().firingDepth == 0) {
        State().timers.remove_if([](const Timer& timer) { return !timer.live; });
    }
}

Timer* NextDue(uint64_t until) {
    Timer* next = nullptr;
    for (Timer& timer : State().timers) {
        if (!timer.live || timer.info.dueMs > until) {
            continue;
        }
        if (next == nullptr || timer.info.dueMs < next->info.dueMs ||
            (timer.info.dueMs == next->info.dueMs && timer.order < next->order)) {
            next = &timer;
        }
    }
    return next;
}

}  // namespace

extern "C" UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR timerId, UINT elapseMs, TIMERPROC routine) {
    TimerState& state = State();
    if (state.failing) {
        return 0;
    }
    if (window != nullptr && window != WinShim::MainWindow()) {
        WinShim::Detail::SetLastErrorValue(ErrorInvalidWindowHandle);
        return 0;
    }
    // A thread timer keeps the identifier asked for only when that names one
    // of its live timers, which it then replaces.
    UINT_PTR id = timerId;
    if (window == nullptr && Find(nullptr, timerId) == nullptr) {
        id = state.nextThreadTimerId++;
    }
    if (Timer* existing = Find(window, id)) {
        existing->live = false;
    }
    UINT interval = std::max(elapseMs, MinimumInterval);
    state.timers.push_back({
        .info = {.window = window, .id = id, .intervalMs = interval, .routine = routine,
                 .dueMs = state.now + interval},
        .order = state.nextOrder++,
        .live = true,
    });
    Sweep();
    return id;
}

extern "C" BOOL WINAPI KillTimer(HWND window, UINT_PTR timerId) {
    Timer* timer = Find(window, timerId);
    if (timer == nullptr) {
        return FALSE;
    }
    timer->live = false;
    Sweep();
    return TRUE;
}

namespace WinShim {

void FailTimers(bool fail) {
    State().failing = fail;
}

void AdvanceClock(uint64_t ms) {
    AdvanceClock(ms, nullptr);
}

void AdvanceClock(uint64_t ms, const std::function<void(uint64_t now)>& onTime) {
    AdvanceClock(ms, onTime, nullptr);
}

void AdvanceClock(uint64_t ms, const std::function<void(uint64_t now)>& onTime,
                  const std::function<void(const TimerInfo& timer, DWORD now)>& dispatch) {
    TimerState& state = State();
    const uint64_t until = state.now + ms;
    ++state.firingDepth;
    while (Timer* timer = NextDue(until)) {
        state.now = timer->info.dueMs;
        if (onTime) {
            onTime(state.now);
        }
        // Re-armed before it runs, so that the routine may kill or replace it.
        timer->info.dueMs += timer->info.intervalMs;
        const TimerInfo info = timer->info;
        if (info.routine != nullptr) {
            if (dispatch) {
                dispatch(info, static_cast<DWORD>(state.now));
            } else {
                info.routine(info.window, WM_TIMER, info.id, static_cast<DWORD>(state.now));
            }
        }
    }
    --state.firingDepth;
    Sweep();
    if (state.now != until) {
        state.now = until;
        if (onTime) {
            onTime(state.now);
        }
    }
}

uint64_t Now() {
    return State().now;
}

std::vector<TimerInfo> LiveTimers() {
    std::vector<TimerInfo> live;
    VisitLiveTimers([&](const TimerInfo& timer) { live.push_back(timer); });
    return live;
}

size_t LiveTimerCount() {
    size_t count = 0;
    VisitLiveTimers([&](const TimerInfo&) { ++count; });
    return count;
}

void VisitLiveTimers(const std::function<void(const TimerInfo& timer)>& visit) {
    for (const Timer& timer : State().timers) {
        if (timer.live) {
            visit(timer.info);
        }
    }
}

void Detail::KillWindowTimers(HWND window) {
    for (Timer& timer : State().timers) {
        if (timer.info.window == window) {
            timer.live = false;
        }
    }
    Sweep();
}

void Detail::ResetTimers() {
    State() = TimerState{};
}

}  // namespace WinShim
