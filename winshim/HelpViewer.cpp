#include <cstring>
#include <string>

#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace {

// A help file's path is at most MAX_PATH characters on Windows.
constexpr size_t LongestPath = 260;
constexpr DWORD ErrorNotEnoughMemory = 8;
constexpr DWORD ErrorFilenameExcedRange = 206;

std::vector<WinShim::HelpRequest>& Requests() {
    static std::vector<WinShim::HelpRequest> requests;
    return requests;
}

}  // namespace

// Requests are kept until the host takes them, up to a number: a gauge that
// asks for help on every update would otherwise fill the host's memory.
extern "C" BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    const size_t length = helpFile != nullptr ? strnlen(helpFile, LongestPath + 1) : 0;
    if (length > LongestPath) {
        WinShim::Detail::Refuse("WinHelpA",
                                "was handed a help file name longer than the " + std::to_string(LongestPath) +
                                    " characters of a path",
                                ErrorFilenameExcedRange);
        return FALSE;
    }
    if (Requests().size() >= WinShim::MostHelpRequests) {
        WinShim::Detail::Refuse("WinHelpA",
                                "asked for help more than " + std::to_string(WinShim::MostHelpRequests) +
                                    " times before the host took the requests",
                                ErrorNotEnoughMemory);
        return FALSE;
    }
    Requests().push_back({owner, std::string(helpFile != nullptr ? helpFile : "", length), command, data});
    return TRUE;
}

namespace WinShim {

const std::vector<HelpRequest>& HelpRequests() {
    return Requests();
}

void ClearHelpRequests() {
    Requests().clear();
}

void Detail::ResetHelp() {
    Requests().clear();
}

}  // namespace WinShim
