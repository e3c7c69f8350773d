#pragma once

#include "dravelo/StationTable.h"

// The bearing from the aircraft to a station in degrees, a multiple of 5 from
// 0 to 355, by the flat-earth approximation; 270 when the station lies exactly
// at the aircraft. The aircraft latitude is in host latitude units, the
// aircraft longitude in 1/2^48 of a full turn.
double BearingToStation(const StationEntry& station, double aircraftLatitude,
                        double aircraftLongitude);

// The same for the station that a selection value names in a table (see
// StationSlot for values that name no station).
double BearingToSelectedStation(const StationEntry (&table)[StationCount], double stationIndex,
                                double aircraftLatitude, double aircraftLongitude);
