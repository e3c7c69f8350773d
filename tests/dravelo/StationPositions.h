#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

#include "dravelo/StationTable.h"

// Positions in arc-minutes turned into the host's units, and stations placed
// at a chosen bearing from the aircraft by inverting the flat-earth step
// (east offset scaled by the mean cosine of the two latitudes).

inline constexpr double Pi = std::numbers::pi;
inline constexpr double LatitudeUnitsPerArcMinute = 60 * 30.8695987654321;
// 2^32 / 21600: the station longitude unit is 1/2^32 of a turn.
inline constexpr double StationLongitudeUnitsPerArcMinute = 100 * 0.6 * 3314.01797712418;
// The aircraft longitude unit is 65536 times finer.
inline constexpr double AircraftLongitudeUnitsPerArcMinute =
    StationLongitudeUnitsPerArcMinute * 65536;

struct ArcMinutes {
    double latitude;
    double longitude;
};

inline void PrintTo(const ArcMinutes& at, std::ostream* out) {
    *out << "(" << at.latitude << "', " << at.longitude << "')";
}

struct AircraftPosition {
    double latitude;   // host latitude units
    double longitude;  // 1/2^48 of a turn, as given (no wrap)
};

inline AircraftPosition AircraftAt(ArcMinutes at) {
    return {at.latitude * LatitudeUnitsPerArcMinute,
            at.longitude * AircraftLongitudeUnitsPerArcMinute};
}

// Station longitudes are stored within half a turn either side of 0, as the
// signed table entry holds them.
inline StationEntry StationAt(ArcMinutes at) {
    double longitude = std::fmod(at.longitude, 21600.0);
    if (longitude > 10800) {
        longitude -= 21600;
    } else if (longitude <= -10800) {
        longitude += 21600;
    }
    return {static_cast<int32_t>(std::lround(at.latitude * LatitudeUnitsPerArcMinute)),
            static_cast<int32_t>(std::lround(longitude * StationLongitudeUnitsPerArcMinute))};
}

inline double CosineOfArcMinutes(double arcMinutes) {
    return std::cos(arcMinutes / 60 * Pi / 180);
}

// The station that lies at bearingDegrees, distance arc-minutes away, from an
// aircraft at `from`.
inline StationEntry StationAtBearing(ArcMinutes from, double bearingDegrees,
                                     double distance = 100) {
    const double radians = bearingDegrees * Pi / 180;
    const double latitude = from.latitude + distance * std::cos(radians);
    const double meanCosine =
        (CosineOfArcMinutes(latitude) + CosineOfArcMinutes(from.latitude)) / 2;
    const double longitude = from.longitude + distance * std::sin(radians) / meanCosine;
    return StationAt({latitude, longitude});
}
