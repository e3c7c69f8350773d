#include "dravelo/StationSelector.h"

#include "dravelo/Face.h"
#include "dravelo/StationIndex.h"
#include "dravelo/StationTable.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"
#include "frame/Platform.h"

// A selection the host has overwritten with something that names no station
// reads as station 1 (StationSlot); a step from it starts there, so the next
// station is 2 and the previous one 20.

namespace {

void SendStationStep() {
    PanelServices().sendKeyEvent(StationStepEvent, 0);
}

GAUGE_ARITHMETIC void StepToNextStation() {
    SendStationStep();
    double stationIndex = StationSlot(StationIndex());
    stationIndex = stationIndex + 1;
    if (stationIndex == StationCount) {
        stationIndex = 0;
    }
    SetStationIndex(stationIndex);
}

GAUGE_ARITHMETIC void StepToPreviousStation() {
    SendStationStep();
    double stationIndex = StationSlot(StationIndex());
    stationIndex = stationIndex - 1;
    if (stationIndex == -1) {
        stationIndex = StationCount - 1;
    }
    SetStationIndex(stationIndex);
}

GAUGE_ARITHMETIC double WriteStationNumber() {
    // The slot is a whole number from 0 to 19, so the text is always two
    // characters and a NUL, whatever the record held.
    const int stationIndex = StationSlot(StationIndex());
    wsprintfA(stationNumber.text, "%2d", stationIndex + 1);
    return stationIndex;
}

}  // namespace

int32_t HOSTCALL NextStation(uint32_t, uint32_t) {
    InGaugeArithmetic(StepToNextStation);
    return 0;
}

int32_t HOSTCALL PreviousStation(uint32_t, uint32_t) {
    InGaugeArithmetic(StepToPreviousStation);
    return 0;
}

double HOSTCALL StationNumberText(StringElement*) {
    return InGaugeArithmetic(WriteStationNumber);
}
