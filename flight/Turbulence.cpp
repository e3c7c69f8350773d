#include "flight/Turbulence.h"

#include <cmath>

namespace flight {

Turbulence::Turbulence(uint64_t seed, double intensity, double scaleLength)
    : random(seed), intensity(intensity), scaleLength(scaleLength) {
    wind = intensity * Eigen::Vector3d(NormalDeviate(), NormalDeviate(), NormalDeviate());
}

Eigen::Vector3d Turbulence::Next(double step, double airspeed) {
    const double decay = std::exp(-step * std::max(airspeed, 1.0) / scaleLength);
    const double spread = intensity * std::sqrt(1.0 - decay * decay);
    wind = decay * wind + spread * Eigen::Vector3d(NormalDeviate(), NormalDeviate(), NormalDeviate());
    return wind;
}

double Turbulence::NormalDeviate() {
    // Two uniform deviates in (0, 1] and [0, 1) from the top 53 bits.
    constexpr double unit = 1.0 / 9007199254740992.0;
    const double first = static_cast<double>((random() >> 11) + 1) * unit;
    const double second = static_cast<double>(random() >> 11) * unit;
    return std::sqrt(-2.0 * std::log(first)) * std::cos(2.0 * 3.141592653589793 * second);
}

}  // namespace flight
