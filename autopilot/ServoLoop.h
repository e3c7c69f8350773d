#pragma once

#include "frame/Platform.h"

// One run of the servo loop; a Windows timer routine, so that the timer can
// call it directly. Its arguments are ignored.
void CALLBACK ServoTick(HWND window, UINT message, UINT_PTR timerId, DWORD systemTime);
