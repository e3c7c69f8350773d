#pragma once

#include <sys/types.h>

#include <string>

#include "host/WatchPage.h"

// The parent a confined bench reports to. It answers the calls the filter
// hands it (confine/SyscallPolicy.h), turns a gauge call stuck past its budget
// into SIGVTALRM for the guard and, when that does not free it, into one line
// and the process's end; a death by any signal into one line naming the gauge
// and routine; an exit before the run's end into a failure. Returns the exit
// status the bench is to end with.
struct Supervision {
    pid_t child;
    int listener;                 // the filter's listener, or -1
    WatchPage::Page* page;
    int launchesLeft;             // program starts allowed: the launcher's own exec of the emulator
    // Whether the bench runs under the emulator, which ends the process and
    // handles signals for its guest with calls of its own: those pass, as
    // it cannot go on when they are refused.
    bool emulated;
    std::string name;             // "gauge-bench", for lines about the bench itself
};

int Supervise(const Supervision& supervision);
