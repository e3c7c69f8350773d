#include "host/CompassHeading.h"

#include <cmath>

double CompassHeading(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    // A tiny negative remainder comes back as 360 itself.
    const double positive = wrapped < 0.0 ? wrapped + 360.0 : wrapped;
    return positive >= 360.0 ? 0.0 : positive;
}

double HeadingTurn(double from, double to) {
    return CompassHeading(to - from + 180.0) - 180.0;
}
