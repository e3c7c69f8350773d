#pragma once

#include <cstdint>

// One ground station: latitude in host latitude units (30.8695987654321 to one
// arc-second, north positive), longitude in 1/2^32 of a full turn (east
// positive; a negative value stands for that value plus one full turn).
struct StationEntry {
    int32_t latitude;
    int32_t longitude;
};

inline constexpr int StationCount = 20;

extern const StationEntry StationTable[StationCount];

// The table slot a selection value names. The selection is a double kept in a
// record the host could write; anything but a whole number from 0 to 19
// (NaN, infinities, fractions, out of range) reads as the first station, so
// no value can index outside the table.
constexpr int StationSlot(double stationIndex) {
    if (!(stationIndex >= 0.0 && stationIndex <= StationCount - 1)) {
        return 0;
    }
    const int slot = static_cast<int>(stationIndex);  // in range: defined
    return slot == stationIndex ? slot : 0;
}
