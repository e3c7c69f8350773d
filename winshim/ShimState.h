#pragma once

#include <cstddef>
#include <string>

#include "winshim/Windows.h"

// What the parts of the shim share with each other; not for the gauges or the host.
namespace WinShim::Detail {

void SetLastErrorValue(DWORD error);

// The host's checks of its caller (ShimControl.h), each answering as if
// there were no host when it gave none.
bool CallerMayWrite(const void* address, size_t size);
void Refuse(const char* service, const std::string& why, DWORD error);
const void* Caller();
// Whether [address, address + size) lies in a writable view a gauge mapped.
bool InWritableView(const void* address, size_t size);

void ResetMappings(bool dropMappings);
void ResetWindows();
void ResetTimers();
void ResetHelp();

// The main window is going away: its timers go with it, as on Windows.
void KillWindowTimers(HWND window);

}  // namespace WinShim::Detail
