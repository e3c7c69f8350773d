#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winshim/Windows.h"

// How the host steers and observes our Windows stand-in. One instance per
// process, shared by every module loaded in it, as on Windows.
namespace WinShim {

struct TimerInfo {
    HWND window;        // null for a thread timer
    UINT_PTR id;
    UINT intervalMs;
    TIMERPROC routine;
    uint64_t dueMs;     // simulated clock time of its next firing
    const void* setter; // the caller that set it (CallerChecks::caller), or null
};

// What the host tells the stand-in of the gauge calling it; any may be null.
struct CallerChecks {
    // Whether the gauge calling now may have a service write there.
    bool (*mayWrite)(const void* address, size_t size);
    // A call refused, with why ("was handed the destination 0x..."); the
    // host says it in a line.
    void (*refused)(const char* service, const std::string& why);
    // Who calls now, kept with what the call sets up (timers); null for the host.
    const void* (*caller)();
};
void SetCallerChecks(const CallerChecks& checks);

// The stand-in's caps, those of the Windows the gauges were written for:
// beyond them a call fails with the error Windows gave.
inline constexpr size_t MostTimers = 10'000;               // USER objects of a process
inline constexpr uint64_t LargestMapping = 512ull << 20;   // paging-file mappings, each
inline constexpr uint64_t MostMappingBytes = 512ull << 20; // and all live ones together
inline constexpr size_t MostHelpRequests = 256;            // kept until the host takes them

struct HelpRequest {
    HWND owner;
    std::string file;
    UINT command;
    ULONG_PTR data;
};

// Forget windows, timers, failure settings and help requests, and set the
// clock to 0. Named mappings live on, as they do for the life of a process,
// unless dropMappings is set.
void Reset(bool dropMappings = false);

// The host's main window of class "FS98MAIN" (present by default).
void SetMainWindow(bool present);
HWND MainWindow();

// Failures the next calls meet: the next CreateFileMappingA returns null with
// this error; the next MapViewOfFile returns null; SetTimer returns 0 while set.
void FailNextMapping(DWORD error);
void FailNextView();
void FailTimers(bool fail);

// The simulated clock: advancing it fires every due timer in due order,
// each with WM_TIMER, its id and the clock time in milliseconds.
// The overload tells onTime each moment the clock stops at, before the timers
// due then fire, and the final moment; a host moves its own time with it.
void AdvanceClock(uint64_t ms);
void AdvanceClock(uint64_t ms, const std::function<void(uint64_t now)>& onTime);
// A host that prepares each call into a gauge passes dispatch, which then
// makes the WM_TIMER call of each due timer itself.
void AdvanceClock(uint64_t ms, const std::function<void(uint64_t now)>& onTime,
                  const std::function<void(const TimerInfo& timer, DWORD now)>& dispatch);
uint64_t Now();
std::vector<TimerInfo> LiveTimers();
// The same seen in place, without a copy.
void VisitLiveTimers(const std::function<void(const TimerInfo& timer)>& visit);
size_t LiveTimerCount();

// Valid until the next help request or clearing.
const std::vector<HelpRequest>& HelpRequests();
void ClearHelpRequests();

// Named mappings: views currently mapped of a name, and a view the host maps
// for itself (as another module of the process could); null if no mapping of
// that name exists and create is false, or if it is smaller than bytes. The
// host's view is one per name, kept until Reset drops the mappings, and not
// counted by LiveViewCount.
int LiveViewCount(const std::string& name);
// Handles of the named mapping that were handed out and not closed.
int OpenMappingHandleCount(const std::string& name);
int LiveViewCount();
void* HostView(const std::string& name, size_t bytes, bool create);

}  // namespace WinShim
