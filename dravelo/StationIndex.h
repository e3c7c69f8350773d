#pragma once

// The selection stationIndex lives in one place only: the value of the first
// variable record of the number window (token 0, naming no host variable).
// It reads back raw, as the host may have left it; StationSlot tells which
// station a raw value names.
double StationIndex();
void SetStationIndex(double stationIndex);
