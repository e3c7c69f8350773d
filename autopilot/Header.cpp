#include "autopilot/FaceElements.h"
#include "frame/GaugeFrame.h"

static constinit ElementList gaugeElementList[] = {&faceBackground.common, nullptr};

constinit GaugeHeader gaugeHeader = FrameGaugeHeader("NQT-KESTOR-TRIAD-2K2-v3s", gaugeElementList, 250);
