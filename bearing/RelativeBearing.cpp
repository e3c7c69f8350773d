#include "bearing/RelativeBearing.h"

#include "bearing/StationBearing.h"
#include "bearing/StationIndex.h"
#include "frame/GaugeFrame.h"

constinit ModuleVariable latitudeVar = {.token = AircraftLatitudeToken};
constinit ModuleVariable longitudeVar = {.token = AircraftLongitudeToken};

double HOSTCALL RelativeBearing(ModuleVariable* heading) {
    const double stationIndex = StationIndex();
    PanelServices().lookupVariable(&latitudeVar);
    PanelServices().lookupVariable(&longitudeVar);
    const double b = BearingToSelectedStation(StationTable, stationIndex, latitudeVar.value,
                                              longitudeVar.value);
    // Not wrapped: with a heading from 0 to 360 the angle lies within ±360.
    return b - heading->value;
}
