#pragma once

#include "winshim/Windows.h"

// What the parts of the shim share with each other; not for the gauges or the host.
namespace WinShim::Detail {

void SetLastErrorValue(DWORD error);

void ResetMappings(bool dropMappings);
void ResetWindows();
void ResetTimers();
void ResetHelp();

// The main window is going away: its timers go with it, as on Windows.
void KillWindowTimers(HWND window);

}  // namespace WinShim::Detail
