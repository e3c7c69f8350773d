#include "dravelo/RelativeBearing.h"

#include "dravelo/StationBearing.h"
#include "dravelo/StationIndex.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

namespace {

// Refreshed by lookup at every call; never initialised through the host.
constinit ModuleVariable latitudeVar = {.token = AircraftLatitudeToken};
constinit ModuleVariable longitudeVar = {.token = AircraftLongitudeToken};

GAUGE_ARITHMETIC double ArrowAngle(ModuleVariable* heading) {
    const double stationIndex = StationIndex();
    PanelServices().lookupVariable(&latitudeVar);
    PanelServices().lookupVariable(&longitudeVar);
    const double b = BearingToSelectedStation(StationTable, stationIndex, latitudeVar.value,
                                              longitudeVar.value);
    // Not wrapped: with a heading from 0 to 360 the angle lies within ±360.
    return (IeeeDouble(b) - heading->value).value;
}

}  // namespace

double HOSTCALL RelativeBearing(ModuleVariable* heading) {
    return InGaugeArithmetic(ArrowAngle, heading);
}
