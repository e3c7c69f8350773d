#include "flight/Turbulence.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flight {

namespace {

// The transverse filter in distance over the scale length x: the unit
// variance form of (1 + sqrt(3) s) / (1 + s)^2, states with the transition
// e^-x [[1 + x, x], [-x, 1 - x]] and stationary covariance I / 4, whose
// output x1 + sqrt(3) x2 then has variance 1.
struct TransverseStep {
    Eigen::Matrix2d transition;
    Eigen::Matrix2d noise;  // the lower Cholesky factor of the step's added covariance
};

// 1 - e^-y (1 + y + y^2/2), which cancels badly for small y: from its series there.
double TailAfterSquare(double y) {
    if (y > 0.5) {
        return 1.0 - std::exp(-y) * (1.0 + y + 0.5 * y * y);
    }
    double term = y * y * y / 6.0, sum = 0.0;
    for (int k = 4; term > 1e-300 && k < 40; ++k) {
        sum += term;
        term *= y / k;
    }
    return std::exp(-y) * sum;
}

TransverseStep TransverseOver(double x) {
    const double decay = std::exp(-x);
    TransverseStep step;
    step.transition << decay * (1.0 + x), decay * x, -decay * x, decay * (1.0 - x);
    // The added covariance (I - F F^T) / 4, written out.
    const double y = 2.0 * x;
    const double q11 = 0.25 * TailAfterSquare(y);
    const double q12 = 0.5 * x * x * std::exp(-y);
    const double q22 = 0.25 * (1.0 - std::exp(-y) * (1.0 - y + 0.5 * y * y));
    const double l11 = std::sqrt(q11);
    const double l21 = l11 > 0.0 ? q12 / l11 : 0.0;
    step.noise << l11, 0.0, l21, std::sqrt(std::max(q22 - l21 * l21, 0.0));
    return step;
}

constexpr double Root3 = 1.7320508075688772;

double TransverseOutput(const Eigen::Vector2d& state) {
    return state.x() + Root3 * state.y();
}

}  // namespace

Turbulence::Turbulence(uint64_t seed, double intensity, double scaleLength)
    : random(seed), intensity(intensity), scaleLength(scaleLength) {
    along = NormalDeviate();
    across = 0.5 * Eigen::Vector2d(NormalDeviate(), NormalDeviate());
    down = 0.5 * Eigen::Vector2d(NormalDeviate(), NormalDeviate());
}

void Turbulence::AdvanceTransverse(Eigen::Vector2d& state, double distance) {
    const TransverseStep step = TransverseOver(distance / scaleLength);
    state = step.transition * state + step.noise * Eigen::Vector2d(NormalDeviate(), NormalDeviate());
}

Eigen::Vector3d Turbulence::Next(double step, double airspeed) {
    const double distance = step * std::max(airspeed, 1.0);
    const double decay = std::exp(-distance / scaleLength);
    along = decay * along + std::sqrt(-std::expm1(-2.0 * distance / scaleLength)) * NormalDeviate();
    AdvanceTransverse(across, distance);
    AdvanceTransverse(down, distance);
    return intensity * Eigen::Vector3d(along, TransverseOutput(across), TransverseOutput(down));
}

double Turbulence::NormalDeviate() {
    // Two uniform deviates in (0, 1] and [0, 1) from the top 53 bits.
    constexpr double unit = 1.0 / 9007199254740992.0;
    const double first = static_cast<double>((random() >> 11) + 1) * unit;
    const double second = static_cast<double>(random() >> 11) * unit;
    return std::sqrt(-2.0 * std::log(first)) * std::cos(2.0 * std::numbers::pi * second);
}

namespace {

// The figure's points from 1,750 to 15,000 ft, read off its curves.
struct IntensityPoint {
    double altitude;
    double light, moderate, severe;
};

constexpr IntensityPoint IntensityFigure[] = {
    {1750.0, 6.9, 9.6, 17.6},
    {3750.0, 7.4, 10.6, 23.0},
    {7500.0, 6.7, 10.1, 23.6},
    {15000.0, 4.6, 8.0, 22.1},
};

double Of(const IntensityPoint& point, DrydenLevel level) {
    switch (level) {
        case DrydenLevel::light:
            return point.light;
        case DrydenLevel::moderate:
            return point.moderate;
        case DrydenLevel::severe:
            return point.severe;
    }
    return point.moderate;
}

}  // namespace

double DrydenIntensity(DrydenLevel level, double altitude) {
    const auto* const end = std::end(IntensityFigure);
    const auto* upper = std::find_if(std::begin(IntensityFigure), end,
                                     [&](const IntensityPoint& p) { return p.altitude >= altitude; });
    if (upper == std::begin(IntensityFigure)) {
        return Of(*upper, level);
    }
    if (upper == end) {
        return Of(*(end - 1), level);
    }
    const IntensityPoint& lower = *(upper - 1);
    const double share = (altitude - lower.altitude) / (upper->altitude - lower.altitude);
    return Of(lower, level) + share * (Of(*upper, level) - Of(lower, level));
}

}  // namespace flight
