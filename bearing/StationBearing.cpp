#include "bearing/StationBearing.h"

#include <cmath>

#include "bearing/SinglePrecision.h"
#include "frame/Trigonometry.h"

// Every intermediate value is single precision, rounded each time it is
// formed or changed; the arithmetic inside each formula is double precision.

namespace {

// Cosines of 2.5, 7.5, ..., 87.5 degrees as stored three-decimal values: the
// band limits are these decimals, not the exact cosines.
constexpr double DirectionThresholds[18] = {
    0.999, 0.991, 0.976, 0.954, 0.924, 0.887,
    0.843, 0.793, 0.737, 0.676, 0.609, 0.537,
    0.462, 0.383, 0.301, 0.216, 0.131, 0.044,
};

constexpr int BandCount = 17;

// The band k (1..17) with c(k) < u <= c(k-1), or 0.
int NorthernBand(float u) {
    for (int k = 1; k <= BandCount; ++k) {
        if (DirectionThresholds[k] < u && u <= DirectionThresholds[k - 1]) {
            return k;
        }
    }
    return 0;
}

// The band k (1..17) with -c(k-1) <= u < -c(k), or 0.
int SouthernBand(float u) {
    for (int k = 1; k <= BandCount; ++k) {
        if (-DirectionThresholds[k - 1] <= u && u < -DirectionThresholds[k]) {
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
    int b = 270;
    if (north != 0 && v < 0) {
        b = 360 - 5 * north;
    }
    if (u >= 0.999) {
        b = 0;
    }
    if (north != 0 && v >= 0) {
        b = 5 * north;
    }
    if (v >= 0.999) {
        b = 90;
    }
    if (south != 0 && v > 0) {
        b = 180 - 5 * south;
    }
    if (u <= -0.999) {
        b = 180;
    }
    if (south != 0 && v <= 0) {
        b = 180 + 5 * south;
    }
    if (v <= -0.999) {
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
    const float latS = ToSingle(stationLatitude / 60.0 / 30.8695987654321);
    const float latA = ToSingle(aircraftLatitude / 60.0 / 30.8695987654321);

    // Station longitude in hundredths of an arc-minute, brought into one turn,
    // then in arc-minutes; the aircraft's is not wrapped.
    float lonS = ToSingle(stationLongitude / 0.6 / 3314.01797712418);
    if (lonS < 0) {
        lonS = ToSingle(lonS + 2160000.0);
    }
    lonS = ToSingle(lonS / 100.0);
    float lonA = ToSingle(aircraftLongitude / 65536.0 / 0.6 / 3314.01797712418);
    lonA = ToSingle(lonA / 100.0);

    const float cosS = ToSingle(Cosine(latS / 60.0 * 0.01745329252));
    const float cosA = ToSingle(Cosine(latA / 60.0 * 0.01745329252));

    const float north = ToSingle(static_cast<double>(latS) - latA);
    float dLon = ToSingle(static_cast<double>(lonS) - lonA);
    const bool flip = lonS > 10800 && dLon > 10800;
    if (dLon < -10800) {
        dLon = ToSingle(21600.0 + dLon);
    }
    if (dLon > 10800) {
        // Mirrored rather than shifted; flip restores the sign below.
        dLon = ToSingle(21600.0 - dLon);
    }
    float east = ToSingle((static_cast<double>(cosS) + cosA) / 2.0 * dLon);
    if (flip) {
        east = -east;
    }

    const float dist = ToSingle(std::sqrt(static_cast<double>(north) * north +
                                          static_cast<double>(east) * east));
    if (dist == 0) {
        return 270;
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
