#pragma once

#include <Eigen/Core>
#include <span>

namespace loop {

// The balanced disk margin: the largest alpha for which the loop stays
// stable with every loop's gain multiplied by any complex factor in the disk
// through (2 - alpha) / (2 + alpha) and (2 + alpha) / (2 - alpha), all loops
// at once and each independently. alpha = 1 / peak of mu((S - T) / 2) over
// frequency, mu over diagonal perturbations, bounded above by the smallest
// largest singular value of D M D^-1 over diagonal D: exact for three
// complex scalar blocks. It guarantees the gain range and a phase of
// plus or minus 2 atan(alpha / 2).
struct DiskMargin {
    double alpha = 0.0;
    double frequency = 0.0;  // rad/s, where the disk is smallest
    double GainLow() const { return (2.0 - alpha) / (2.0 + alpha); }
    double GainHigh() const { return alpha < 2.0 ? (2.0 + alpha) / (2.0 - alpha) : 1e300; }
    double Phase() const;  // degrees
};

// loops[i] is L at frequencies[i], negative feedback: S = (I + L)^-1.
DiskMargin MultiLoopDiskMargin(std::span<const Eigen::Matrix3cd> loops, std::span<const double> frequencies);

// One loop alone, the others closed as they are: its own disk margin.
DiskMargin LoopAtATimeDiskMargin(std::span<const Eigen::Matrix3cd> loops, std::span<const double> frequencies,
                                 int channel);

}  // namespace loop
