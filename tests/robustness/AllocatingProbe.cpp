#include <cstdlib>

// A module that allocates, loaded in place of a gauge to show that the
// allocation counter sees what such a module does and nothing else.

namespace {

void* volatile kept = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void ProbeMalloc() {
    kept = std::malloc(24);
    std::free(kept);
}

extern "C" __attribute__((visibility("default"))) void ProbeNew() {
    int* value = new int(7);
    kept = value;
    delete value;
}

// Calls back into the host, which may allocate for itself.
extern "C" __attribute__((visibility("default"))) void ProbeCallBack(void (*routine)()) {
    routine();
    kept = nullptr;
}
