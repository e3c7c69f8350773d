#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <random>

namespace flight {

// Seeded turbulence: each wind component (north, east, down) a first-order
// Gauss-Markov process, the low-order form of the Dryden turbulence model,
// with a standard deviation and a correlation time of the scale length over
// the airspeed. The same seed gives the same air on every machine: the
// normal deviates come from the 64-bit Mersenne Twister, whose output the
// C++ standard fixes, through our own Box-Muller transform, not from the
// library's distribution.
class Turbulence {
public:
    Turbulence(uint64_t seed, double intensity, double scaleLength);

    // The wind after a step of this length (s) at this airspeed (ft/s).
    Eigen::Vector3d Next(double step, double airspeed);

private:
    double NormalDeviate();

    std::mt19937_64 random;
    double intensity;    // ft/s
    double scaleLength;  // ft
    Eigen::Vector3d wind;
};

}  // namespace flight
