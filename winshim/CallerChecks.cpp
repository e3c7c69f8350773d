#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace {

WinShim::CallerChecks checks{};

}  // namespace

namespace WinShim {

void SetCallerChecks(const CallerChecks& given) {
    checks = given;
}

namespace Detail {

bool CallerMayWrite(const void* address, size_t size) {
    return checks.mayWrite == nullptr || checks.mayWrite(address, size) || InWritableView(address, size);
}

void Refuse(const char* service, const std::string& why, DWORD error) {
    SetLastErrorValue(error);
    if (checks.refused != nullptr) {
        checks.refused(service, why);
    }
}

const void* Caller() {
    return checks.caller != nullptr ? checks.caller() : nullptr;
}

}  // namespace Detail

}  // namespace WinShim
