#include "autopilot/Face.h"
#include "autopilot/Lifetime.h"
#include "frame/GaugeFrame.h"

constinit const GaugeParts gaugeParts = {
    .mouseList = faceMouseList,
    .hooks = {
        .beforeInstall = InstallServo,
        .afterInstall = StartServo,
        .afterUpdate = RunServoAfterUpdate,
        .beforeKill = StopServo,
    },
};
