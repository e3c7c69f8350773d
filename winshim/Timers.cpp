#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace {

using TimerKey = std::pair<HWND, UINT_PTR>;

// When a timer is due, and its creation order for ties. The time may be
// moved in place while the order of the schedule stays as it was.
struct Due {
    mutable uint64_t at;
    uint64_t order;

    bool operator<(const Due& other) const { return at != other.at ? at < other.at : order < other.order; }
};

// Each timer is found by its creation order, by its window and id, and by when
// it is due, each in logarithmic time, so that a gauge's many timers cost no
// more than its few. A routine may add or kill timers while one fires: each
// firing looks the next one up afresh.
struct TimerState {
    std::map<uint64_t, WinShim::TimerInfo> timers;  // by creation order
    std::map<TimerKey, uint64_t> orderOf;
    std::set<Due> schedule;
    uint64_t now = 0;
    uint64_t nextOrder = 0;
    UINT_PTR nextThreadTimerId = FirstThreadTimerId;
    bool failing = false;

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
constexpr DWORD ErrorNoMoreUserHandles = 1158;

// The creation order of the live timer of that window and id, if any.
const uint64_t* Find(HWND window, UINT_PTR id) {
    const auto found = State().orderOf.find({window, id});
    return found != State().orderOf.end() ? &found->second : nullptr;
}

void Kill(uint64_t order) {
    TimerState& state = State();
    const auto found = state.timers.find(order);
    const WinShim::TimerInfo& timer = found->second;
    state.schedule.erase({timer.dueMs, order});
    state.orderOf.erase({timer.window, timer.id});
    state.timers.erase(found);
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
    if (const uint64_t* existing = Find(window, id)) {
        Kill(*existing);
    } else if (state.timers.size() >= WinShim::MostTimers) {
        WinShim::Detail::Refuse("SetTimer",
                                "would set a timer beyond the " + std::to_string(WinShim::MostTimers) +
                                    " a process may have",
                                ErrorNoMoreUserHandles);
        return 0;
    }
    const UINT interval = std::max(elapseMs, MinimumInterval);
    const uint64_t order = state.nextOrder++;
    const WinShim::TimerInfo timer{.window = window, .id = id, .intervalMs = interval, .routine = routine,
                                   .dueMs = state.now + interval, .setter = WinShim::Detail::Caller()};
    state.timers.emplace(order, timer);
    state.orderOf.emplace(TimerKey{window, id}, order);
    state.schedule.insert({timer.dueMs, order});
    return id;
}

extern "C" BOOL WINAPI KillTimer(HWND window, UINT_PTR timerId) {
    const uint64_t* order = Find(window, timerId);
    if (order == nullptr) {
        return FALSE;
    }
    Kill(*order);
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
    while (!state.schedule.empty() && state.schedule.begin()->at <= until) {
        // Re-armed before it runs, so that the routine may kill or replace it:
        // in place when it stays the first due, else its node moved, so that a
        // tick allocates nothing.
        const auto first = state.schedule.begin();
        const uint64_t order = first->order;
        TimerInfo& timer = state.timers.at(order);
        state.now = timer.dueMs;
        timer.dueMs += timer.intervalMs;
        const auto second = std::next(first);
        if (second == state.schedule.end() || Due{timer.dueMs, order} < *second) {
            first->at = timer.dueMs;
        } else {
            auto node = state.schedule.extract(first);
            node.value().at = timer.dueMs;
            state.schedule.insert(std::move(node));
        }
        const TimerInfo info = timer;
        if (onTime) {
            onTime(state.now);
        }
        if (info.routine != nullptr) {
            if (dispatch) {
                dispatch(info, static_cast<DWORD>(state.now));
            } else {
                info.routine(info.window, WM_TIMER, info.id, static_cast<DWORD>(state.now));
            }
        }
    }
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
    live.reserve(State().timers.size());
    VisitLiveTimers([&](const TimerInfo& timer) { live.push_back(timer); });
    return live;
}

size_t LiveTimerCount() {
    return State().timers.size();
}

void VisitLiveTimers(const std::function<void(const TimerInfo& timer)>& visit) {
    for (const auto& [order, timer] : State().timers) {
        visit(timer);
    }
}

void Detail::KillWindowTimers(HWND window) {
    TimerState& state = State();
    for (auto timer = state.timers.begin(); timer != state.timers.end();) {
        const uint64_t order = (timer++)->first;
        if (state.timers.at(order).window == window) {
            Kill(order);
        }
    }
}

void Detail::ResetTimers() {
    State() = TimerState{};
}

}  // namespace WinShim
