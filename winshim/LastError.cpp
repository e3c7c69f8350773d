#include "winshim/ShimState.h"

namespace {

// Per thread, as on Windows.
thread_local DWORD lastError = 0;

}  // namespace

namespace WinShim::Detail {

void SetLastErrorValue(DWORD error) {
    lastError = error;
}

}  // namespace WinShim::Detail

extern "C" DWORD WINAPI GetLastError() {
    return lastError;
}
