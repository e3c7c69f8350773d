#include "dravelo/Face.h"
#include "frame/ElementRecords.h"
#include "frame/GaugeFrame.h"
#include "frame/GaugeName.h"

// The bearing pointer: the frame's routines with no steps of its own.

constinit GaugeHeader gaugeHeader = FrameGaugeHeader(GaugeName, ElementListOf<dialFace>, 100);

constinit const GaugeParts gaugeParts = {
    .mouseList = bearingMouseList,
    .hooks = {},
};
