#include "art/BitmapPainter.h"
#include "autopilot/FaceLayout.h"
#include "autopilot/art/AutopilotArt.h"

using namespace autopilotart;

const BitmapPainter gaugePainters[] = {
    {.bitmap = faceBitmap, .paint = PaintFace},
    {.bitmap = lowerCardBitmap, .paint = PaintLowerCard},
    {.bitmap = lowerCardWindowBitmap, .paint = PaintCardWindow},
    {.bitmap = upperCardBitmap, .paint = PaintUpperCard},
    {.bitmap = upperCardWindowBitmap, .paint = PaintCardWindow},
    {.bitmap = switchOffBitmap, .paint = PaintSwitchOff},
    {.bitmap = switchOnBitmap, .paint = PaintSwitchOn},
    {.bitmap = vacuumNeedleBitmap, .paint = PaintVacuumNeedle},
    {.bitmap = pitchIndexBitmap, .paint = PaintPitchIndex},
    {.bitmap = horizonBallBitmap, .paint = PaintHorizonBall},
    {.bitmap = bankSettingIndexBitmap, .paint = PaintBankSettingIndex},
    {.bitmap = pitchSettingIndexBitmap, .paint = PaintPitchSettingIndex},
    {.bitmap = horizonBarBitmap, .paint = PaintHorizonBar},
    {.bitmap = horizonWindowBitmap, .paint = PaintHorizonWindow},
    {.bitmap = lubberLineBitmap, .paint = PaintLubberLine},
    {.bitmap = sensitivityDrumBitmap, .paint = PaintSensitivityDrum},
    {.bitmap = {}, .paint = nullptr},
};
