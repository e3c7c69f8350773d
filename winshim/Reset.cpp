#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

namespace WinShim {

void Reset(bool dropMappings) {
    Detail::ResetTimers();
    Detail::ResetWindows();
    Detail::ResetHelp();
    Detail::ResetMappings(dropMappings);
    Detail::SetLastErrorValue(0);
}

}  // namespace WinShim
