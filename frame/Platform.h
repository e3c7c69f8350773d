#pragma once

// The few Windows functions the gauges call: the real ones in the shipped
// DLL, our stand-in on the native build.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "winshim/Windows.h"
#endif
