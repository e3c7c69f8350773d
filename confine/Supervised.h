#pragma once

// Starts a bench confined under its supervisor (confine/Supervisor.h),
// unless GAUGE_BENCH_UNCONFINED=1 asks to run it as it is, for debugging.
//
// The process forks: the parent creates the watch page, stays as the
// supervisor and ends with the status it gives; the child applies Landlock
// (confine/Landlock.h) and the system call filter, then returns (program
// null: the bench itself goes on, confined before it loads any gauge) or
// runs program (the 32-bit bench under the emulator), which the filter lets
// it start once. arguments are the bench's own, for the file plan.
void RunConfined(int argc, char** argv, const char* const* program);
