#pragma once

#include <cstdio>
#include <cstdlib>

// A fuzz target's invariant broken: said on standard error, then the abort
// that libFuzzer and the replay both take for a finding.
[[noreturn]] inline void BrokenInvariant(const char* target, const char* what) {
    std::fprintf(stderr, "%s invariant broken: %s\n", target, what);
    std::abort();
}
