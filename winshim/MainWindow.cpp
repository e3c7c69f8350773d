#include <strings.h>

#include <cstring>
#include <vector>

#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

struct WindowRecord {
    const char* className;
    const char* title;
};

namespace {

// Every window the host has had is kept, never freed: a gauge may keep a
// handle past the window's life, and must then find it invalid rather than
// dangling. The process starts with its main window.
constinit WindowRecord firstWindow{"FS98MAIN", "Flight Simulator"};
constinit WindowRecord* currentWindow = &firstWindow;

// Listed, so that the windows that have gone stay reachable.
WindowRecord* NewMainWindow() {
    static std::vector<WindowRecord*>* const windows = new std::vector<WindowRecord*>;
    windows->push_back(new WindowRecord{"FS98MAIN", "Flight Simulator"});
    return windows->back();
}

bool Present() {
    return currentWindow != nullptr;
}

}  // namespace

namespace WinShim {

void SetMainWindow(bool present) {
    if (present && !Present()) {
        currentWindow = NewMainWindow();
    } else if (!present && Present()) {
        Detail::KillWindowTimers(currentWindow);
        currentWindow = nullptr;
    }
}

HWND MainWindow() {
    return currentWindow;
}

void Detail::ResetWindows() {
    SetMainWindow(true);
}

}  // namespace WinShim

// Class names compare without regard to case, as on Windows; a null title
// matches any.
extern "C" HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (!Present()) {
        return nullptr;
    }
    if (className != nullptr && strcasecmp(className, currentWindow->className) != 0) {
        return nullptr;
    }
    if (windowName != nullptr && std::strcmp(windowName, currentWindow->title) != 0) {
        return nullptr;
    }
    return currentWindow;
}
