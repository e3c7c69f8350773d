#include "frame/Platform.h"

// The library's entry routine: nothing to set up or tear down, whatever the reason.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
