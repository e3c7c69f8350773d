#include "art/BitmapPainter.h"
#include "art/autopilot/AutopilotArt.h"

namespace {

constexpr const char* gauge = "NQT-KESTOR-TRIAD-2K2-v3s";

}  // namespace

using namespace autopilotart;

const BitmapPainter autopilotPainters[] = {
    {.gauge = gauge, .resourceId = 0x1000, .width = 787, .height = 429, .paint = PaintFace},
    {.gauge = gauge, .resourceId = 0x1100, .width = 734, .height = 39, .paint = PaintLowerCard},
    {.gauge = gauge, .resourceId = 0x1103, .width = 160, .height = 39, .paint = PaintCardWindow},
    {.gauge = gauge, .resourceId = 0x1200, .width = 734, .height = 39, .paint = PaintUpperCard},
    {.gauge = gauge, .resourceId = 0x1203, .width = 160, .height = 39, .paint = PaintCardWindow},
    {.gauge = gauge, .resourceId = 0x1300, .width = 50, .height = 49, .paint = PaintSwitchOff},
    {.gauge = gauge, .resourceId = 0x1303, .width = 50, .height = 49, .paint = PaintSwitchOn},
    {.gauge = gauge, .resourceId = 0x1400, .width = 10, .height = 42, .paint = PaintVacuumNeedle},
    {.gauge = gauge, .resourceId = 0x1500, .width = 19, .height = 3, .paint = PaintPitchIndex},
    {.gauge = gauge, .resourceId = 0x1600, .width = 161, .height = 161, .paint = PaintHorizonBall},
    {.gauge = gauge, .resourceId = 0x1700, .width = 15, .height = 10, .paint = PaintBankSettingIndex},
    {.gauge = gauge, .resourceId = 0x1800, .width = 10, .height = 15, .paint = PaintPitchSettingIndex},
    {.gauge = gauge, .resourceId = 0x3000, .width = 256, .height = 256, .paint = PaintHorizonBar},
    {.gauge = gauge, .resourceId = 0x3003, .width = 230, .height = 210, .paint = PaintHorizonWindow},
    {.gauge = gauge, .resourceId = 0x3100, .width = 4, .height = 73, .paint = PaintLubberLine},
    {.gauge = gauge, .resourceId = 0x4000, .width = 237, .height = 86, .paint = PaintSensitivityDrum},
    {.gauge = nullptr, .resourceId = 0, .width = 0, .height = 0, .paint = nullptr},
};
