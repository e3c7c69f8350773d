#include "loop/DiskMargin.h"

#include <Eigen/Dense>
#include <cmath>
#include <numbers>

namespace loop {

namespace {

double LargestSingularValue(const Eigen::Matrix3cd& m) {
    return Eigen::JacobiSVD<Eigen::Matrix3cd>(m).singularValues()(0);
}

// (S - T) / 2 = (I - L)(I + L)^-1 / 2.
Eigen::Matrix3cd HalfDifference(const Eigen::Matrix3cd& loop) {
    const Eigen::Matrix3cd identity = Eigen::Matrix3cd::Identity();
    return 0.5 * (identity - loop) * (identity + loop).inverse();
}

// mu's upper bound: the scaling D = diag(1, e^a, e^b) searched by halving
// steps along each axis from the unscaled matrix.
double MuBound(const Eigen::Matrix3cd& m) {
    const auto scaled = [&](double a, double b) {
        const Eigen::Vector3cd d(1.0, std::exp(a), std::exp(b));
        Eigen::Matrix3cd s = m;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                s(r, c) *= d(r) / d(c);
            }
        }
        return LargestSingularValue(s);
    };
    double a = 0.0, b = 0.0, best = scaled(a, b);
    for (double step = 4.0; step > 1e-4; step /= 2.0) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [da, db] : {std::pair{step, 0.0}, {-step, 0.0}, {0.0, step}, {0.0, -step}}) {
                const double value = scaled(a + da, b + db);
                if (value < best) {
                    best = value;
                    a += da;
                    b += db;
                    moved = true;
                }
            }
        }
    }
    return best;
}

DiskMargin Smallest(std::span<const double> frequencies, const auto& peakAt) {
    DiskMargin margin{.alpha = 1e300};
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const double peak = peakAt(i);
        if (peak > 0.0 && 1.0 / peak < margin.alpha) {
            margin = {.alpha = 1.0 / peak, .frequency = frequencies[i]};
        }
    }
    return margin;
}

}  // namespace

double DiskMargin::Phase() const {
    return 2.0 * std::atan(alpha / 2.0) * 180.0 / std::numbers::pi;
}

DiskMargin MultiLoopDiskMargin(std::span<const Eigen::Matrix3cd> loops, std::span<const double> frequencies) {
    return Smallest(frequencies, [&](size_t i) { return MuBound(HalfDifference(loops[i])); });
}

DiskMargin LoopAtATimeDiskMargin(std::span<const Eigen::Matrix3cd> loops, std::span<const double> frequencies,
                                 int channel) {
    return Smallest(frequencies, [&](size_t i) {
        // The channel's own loop with the other two closed around it.
        const Eigen::Matrix3cd& l = loops[i];
        int others[2], n = 0;
        for (int j = 0; j < 3; ++j) {
            if (j != channel) {
                others[n++] = j;
            }
        }
        Eigen::Matrix2cd closed;
        Eigen::Vector2cd into, outOf;
        for (int r = 0; r < 2; ++r) {
            into(r) = l(others[r], channel);
            outOf(r) = l(channel, others[r]);
            for (int c = 0; c < 2; ++c) {
                closed(r, c) = (r == c ? 1.0 : 0.0) + l(others[r], others[c]);
            }
        }
        const std::complex<double> own =
            l(channel, channel) - (outOf.transpose() * closed.partialPivLu().solve(into))(0);
        return std::abs(0.5 * (1.0 - own) / (1.0 + own));
    });
}

}  // namespace loop
