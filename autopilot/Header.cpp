#include "autopilot/FaceElements.h"
#include "frame/GaugeFrame.h"

static constinit ElementList gaugeElementList[] = {&faceBackground.common, nullptr};

constinit GaugeHeader gaugeHeader = {
    .headerVersion = GaugeHeaderVersion,
    .gaugeName = "NQT-KESTOR-TRIAD-2K2-v3s",
    .elementList = gaugeElementList,
    .queryRoutine = GaugeQuery,
    .installRoutine = GaugeInstall,
    .initializeRoutine = GaugeInitialize,
    .updateRoutine = GaugeUpdate,
    .generateRoutine = GaugeGenerate,
    .drawRoutine = GaugeDraw,
    .killRoutine = GaugeKill,
    .reserved = 0,
    .sizeMm = 250,
};
