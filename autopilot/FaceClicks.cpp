#include "autopilot/FaceClicks.h"
#include "frame/GaugeFrame.h"
#include "frame/Platform.h"

// Each returns 1 whether or not the host or the help viewer could act.

int32_t HOSTCALL AutopilotOnClick(uint32_t, uint32_t) {
    PanelServices().sendKeyEvent(AutopilotOnEvent, 1);
    return 1;
}

int32_t HOSTCALL AutopilotOffClick(uint32_t, uint32_t) {
    PanelServices().sendKeyEvent(AutopilotOffEvent, 1);
    return 1;
}

int32_t HOSTCALL HelpClick(uint32_t, uint32_t) {
    WinHelpA(nullptr, "gauges/KESTOR.TRIAD.HLP", HELP_CONTENTS, 0);
    return 1;
}
