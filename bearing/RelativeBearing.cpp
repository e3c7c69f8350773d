#include "bearing/RelativeBearing.h"

#include "bearing/StationBearing.h"
#include "bearing/StationIndex.h"
#include "frame/GaugeArithmetic.h"
#include "frame/GaugeFrame.h"

constinit ModuleVariable latitudeVar = {.token = AircraftLatitudeToken};
constinit ModuleVariable longitudeVar = {.token = AircraftLongitudeToken};

namespace {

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
