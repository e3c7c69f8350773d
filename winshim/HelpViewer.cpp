#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace {

std::vector<WinShim::HelpRequest>& Requests() {
    static std::vector<WinShim::HelpRequest> requests;
    return requests;
}

}  // namespace

extern "C" BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    Requests().push_back({owner, helpFile != nullptr ? helpFile : "", command, data});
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
