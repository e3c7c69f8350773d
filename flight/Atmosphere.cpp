#include "flight/Atmosphere.h"

#include <algorithm>
#include <cmath>

namespace flight {

namespace {

constexpr double SeaLevelTemperature = 518.67;  // degrees Rankine
constexpr double SeaLevelDensity = 0.0023768924;  // slug/ft^3
constexpr double LapseRate = 0.00356616;         // degrees Rankine per ft
constexpr double GasConstant = 1716.5619;        // ft lb / (slug degree Rankine)
constexpr double Gravity = 32.17405;             // ft/s^2
constexpr double Tropopause = 36089.24;          // ft

}  // namespace

double StandardDensity(double altitude) {
    const double ratio = 1.0 - LapseRate * std::min(altitude, Tropopause) / SeaLevelTemperature;
    return SeaLevelDensity * std::pow(ratio, Gravity / (GasConstant * LapseRate) - 1.0);
}

}  // namespace flight
