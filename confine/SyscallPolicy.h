#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The names of the calls the filter hands the supervisor whatever their
// arguments (clone, mmap, mprotect, kill and tgkill go to it only with the
// arguments that matter).
std::span<const char* const> SupervisedCalls();

struct CallAnswer {
    bool refused;
    // What the gauge tried, for its line: "start a program".
    std::string_view act;
};

// Who runs, by the watch page: the host; a gauge's call; the system's loader
// with a native module's constructors, which opens and maps its files.
enum class Running { Host, Gauge, Loader };

// The supervisor's answer to a call the filter handed it; arguments: the
// call's six.
CallAnswer AnswerCall(std::string_view name, const uint64_t* arguments, Running running, int64_t processId);
