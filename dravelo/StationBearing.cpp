#include "dravelo/StationBearing.h"

#include <cmath>

#include "dravelo/SinglePrecision.h"
#include "frame/Trigonometry.h"

// Every intermediate value is single precision, rounded each time it is
// formed or changed; the arithmetic inside each formula is double precision.

namespace {

// Host latitude units: 30.8695987654321 to the arc-second.
constexpr double latitudeUnitsPerArcSecond = 30.8695987654321;
// Station longitude units: 2^32 to the turn, 3314.01797712418 to the
// arc-second; an aircraft longitude unit is 65536 times finer.
constexpr double longitudeUnitsPerArcSecond = 3314.01797712418;
constexpr double aircraftUnitsPerLongitudeUnit = 65536.0;

constexpr double arcSecondsPerArcMinute = 60.0;
constexpr double arcMinutesPerDegree = 60.0;
constexpr double arcSecondsPerHundredth = 0.6;  // of an arc-minute
constexpr double hundredthsPerArcMinute = 100.0;
constexpr double turnHundredths = 2160000.0;
constexpr double turnArcMinutes = 21600.0;
constexpr int halfTurnArcMinutes = 10800;
// Degrees to radians to ten digits, as the bearing has always had it.
constexpr double radiansPerDegree = 0.01745329252;

// Cosines of 2.5, 7.5, ..., 87.5 degrees as stored three-decimal values: the
// band limits are these decimals, not the exact cosines.
constexpr double directionThresholds[18] = {
    0.999, 0.991, 0.976, 0.954, 0.924, 0.887,
    0.843, 0.793, 0.737, 0.676, 0.609, 0.537,
    0.462, 0.383, 0.301, 0.216, 0.131, 0.044,
};

constexpr int bandCount = 17;

// Within 2.5 degrees of north, east, south or west.
constexpr double onAxis = directionThresholds[0];

// The bearing steps, and the bearing of no direction at all.
constexpr int BearingStepDegrees = 5;
constexpr int noDirectionBearing = 270;

// The band k (1..17) with c(k) < u <= c(k-1), or 0.
int NorthernBand(float u) {
    for (int k = 1; k <= bandCount; ++k) {
        if (directionThresholds[k] < u && u <= directionThresholds[k - 1]) {
            return k;
        }
    }
    return 0;
}

// The band k (1..17) with -c(k-1) <= u < -c(k), or 0.
int SouthernBand(float u) {
    for (int k = 1; k <= bandCount; ++k) {
        if (-directionThresholds[k - 1] <= u && u < -directionThresholds[k]) {
            return k;
        }
    }
    return 0;
}

// The 5-degree step of the direction (u, v). The rules overlap near east and
// west, so they run in this order and the last one that holds decides. A NaN
// direction meets none of them and keeps 270, the no-direction bearing.
int QuantisedBearing(float u, float v) {
    const int north = NorthernBand(u);
    const int south = SouthernBand(u);
    int b = noDirectionBearing;
    if (north != 0 && v < 0) {
        b = 360 - BearingStepDegrees * north;
    }
    if (u >= onAxis) {
        b = 0;
    }
    if (north != 0 && v >= 0) {
        b = BearingStepDegrees * north;
    }
    if (v >= onAxis) {
        b = 90;
    }
    if (south != 0 && v > 0) {
        b = 180 - BearingStepDegrees * south;
    }
    if (u <= -onAxis) {
        b = 180;
    }
    if (south != 0 && v <= 0) {
        b = 180 + BearingStepDegrees * south;
    }
    if (v <= -onAxis) {
        b = 270;
    }
    return b;
}

}  // namespace

double BearingToStation(const StationEntry& station, double aircraftLatitude,
                        double aircraftLongitude) {
    const float stationLatitude = ToSingle(station.latitude);
    const float stationLongitude = ToSingle(station.longitude);

    // Latitudes in arc-minutes.
    const float latS = ToSingle(stationLatitude / arcSecondsPerArcMinute / latitudeUnitsPerArcSecond);
    const float latA = ToSingle(aircraftLatitude / arcSecondsPerArcMinute / latitudeUnitsPerArcSecond);

    // Station longitude in hundredths of an arc-minute, brought into one turn,
    // then in arc-minutes; the aircraft's is not wrapped.
    float lonS = ToSingle(stationLongitude / arcSecondsPerHundredth / longitudeUnitsPerArcSecond);
    if (lonS < 0) {
        lonS = ToSingle(lonS + turnHundredths);
    }
    lonS = ToSingle(lonS / hundredthsPerArcMinute);
    float lonA = ToSingle(aircraftLongitude / aircraftUnitsPerLongitudeUnit / arcSecondsPerHundredth /
                          longitudeUnitsPerArcSecond);
    lonA = ToSingle(lonA / hundredthsPerArcMinute);

    const float cosS = ToSingle(Cosine(latS / arcMinutesPerDegree * radiansPerDegree));
    const float cosA = ToSingle(Cosine(latA / arcMinutesPerDegree * radiansPerDegree));

    const float north = ToSingle(static_cast<double>(latS) - latA);
    float dLon = ToSingle(static_cast<double>(lonS) - lonA);
    const bool flip = lonS > halfTurnArcMinutes && dLon > halfTurnArcMinutes;
    if (dLon < -halfTurnArcMinutes) {
        dLon = ToSingle(turnArcMinutes + dLon);
    }
    if (dLon > halfTurnArcMinutes) {
        // Mirrored rather than shifted; flip restores the sign below.
        dLon = ToSingle(turnArcMinutes - dLon);
    }
    float east = ToSingle((static_cast<double>(cosS) + cosA) / 2.0 * dLon);
    if (flip) {
        east = -east;
    }

    const float dist = ToSingle(std::sqrt(static_cast<double>(north) * north +
                                          static_cast<double>(east) * east));
    if (dist == 0) {
        return noDirectionBearing;
    }
    const float u = ToSingle(static_cast<double>(north) / dist);
    const float v = ToSingle(static_cast<double>(east) / dist);
    return QuantisedBearing(u, v);
}

double BearingToSelectedStation(const StationEntry (&table)[StationCount], double stationIndex,
                                double aircraftLatitude, double aircraftLongitude) {
    return BearingToStation(table[StationSlot(stationIndex)], aircraftLatitude,
                            aircraftLongitude);
}
