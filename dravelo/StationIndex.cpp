#include "dravelo/StationIndex.h"

#include "dravelo/Face.h"

double StationIndex() {
    return stationNumber.variables[0].value;
}

void SetStationIndex(double stationIndex) {
    stationNumber.variables[0].value = stationIndex;
}
