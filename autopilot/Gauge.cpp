#include "autopilot/Face.h"
#include "autopilot/Lifetime.h"
#include "frame/ElementRecords.h"
#include "frame/GaugeFrame.h"
#include "frame/GaugeName.h"

// The autopilot: the frame's routines with the servo's steps at its hook
// points.

constinit GaugeHeader gaugeHeader = FrameGaugeHeader(GaugeName, ElementListOf<faceBackground>, 250);

constinit const GaugeParts gaugeParts = {
    .mouseList = faceMouseList,
    .hooks = {
        .beforeInstall = InstallServo,
        .afterInstall = StartServo,
        .afterUpdate = RunServoAfterUpdate,
        .beforeKill = StopServo,
    },
};
