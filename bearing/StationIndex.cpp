#include "bearing/StationIndex.h"

#include "bearing/BearingFace.h"

double StationIndex() {
    return stationNumber.variables[0].value;
}

void SetStationIndex(double stationIndex) {
    stationNumber.variables[0].value = stationIndex;
}
