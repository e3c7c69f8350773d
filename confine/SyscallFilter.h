#pragma once

// The system call filter of a confined bench (seccomp). Every call that could
// act outside the process (start a program, create a process, open a socket,
// trace or signal another process, change privileges) and every call that a
// gauge may not make while its code runs (open, create or remove files, map
// executable memory, change signal handlers, end the process) goes to the
// supervisor, which answers it through the listener: refused always, or
// refused only while the watch page says a gauge's call runs.
//
// Installs the filter on the calling thread (and its later threads) and
// returns the listener, or -1 with errno.
int InstallSyscallFilter();
