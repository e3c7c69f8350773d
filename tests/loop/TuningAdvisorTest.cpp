#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <complex>
#include <stdexcept>

#include "loop/DiskMargin.h"
#include "loop/Estimate.h"
#include "loop/ProcessPool.h"
#include "loop/RefinedMargins.h"
#include "loop/TuningAdvisor.h"
#include "loop/Yardstick.h"

namespace loop {

using namespace flight;
namespace {


// K e^(-s tau) / s: gain crossover at K, phase margin 90 - K tau degrees,
// phase crossover at pi / (2 tau), gain margin pi / (2 K tau).
LoopAnswer IntegratorWithDelay(double gain, double delay) {
    return [=](double w) -> std::optional<std::complex<double>> {
        return gain * std::exp(std::complex<double>(0.0, -w * delay)) / std::complex<double>(0.0, w);
    };
}

std::vector<FrequencyPoint> Grid(const LoopAnswer& answer, int perDecade) {
    std::vector<FrequencyPoint> grid;
    for (int i = 0; i <= 4 * perDecade; ++i) {
        const double w = 0.01 * std::pow(10.0, static_cast<double>(i) / perDecade);
        grid.push_back({w, *answer(w)});
    }
    return grid;
}

TEST(RefinedMargins, BisectionFindsTheClosedFormMarginsFromACoarseGrid) {
    const double gain = 2.0, delay = 0.3;
    const LoopAnswer loop = IntegratorWithDelay(gain, delay);
    const std::vector<FrequencyPoint> grid = Grid(loop, 4);
    const Margins coarse = MarginsOf(grid);
    const std::optional<RefinedMargins> refined = Refined(grid, loop);
    ASSERT_TRUE(refined.has_value());
    const double phaseMargin = 90.0 - gain * delay * 180.0 / std::numbers::pi;
    EXPECT_NEAR(*refined->margins.phaseMargin, phaseMargin, 0.05);
    EXPECT_NEAR(*refined->margins.gainCrossover, gain, 0.002);
    EXPECT_NEAR(*refined->margins.gainMargin, std::numbers::pi / (2.0 * gain * delay), 0.002);
    EXPECT_NEAR(*refined->margins.phaseCrossover, std::numbers::pi / (2.0 * delay), 0.005);
    // Interpolation across the coarse grid is off by far more.
    EXPECT_GT(std::abs(*coarse.phaseMargin - phaseMargin), 1.0);
    // |1 + L| is least at the phase crossover's side; the peak is found
    // between grid points and is at least the largest on the grid.
    double gridPeak = 0.0;
    for (const FrequencyPoint& p : grid) {
        gridPeak = std::max(gridPeak, 1.0 / std::abs(1.0 + p.loop));
    }
    EXPECT_GE(refined->peakSensitivity, gridPeak);
}

TEST(RefinedMargins, AnAddedDelayCostsItsPhaseAtTheCrossover) {
    const LoopAnswer loop = IntegratorWithDelay(2.0, 0.1);
    const std::optional<RefinedMargins> plain = Refined(Grid(loop, 12), loop);
    const LoopAnswer delayed = Delayed(loop, 0.055);
    const std::optional<RefinedMargins> later = Refined(Grid(delayed, 12), delayed);
    ASSERT_TRUE(plain && later);
    EXPECT_NEAR(*plain->margins.phaseMargin - *later->margins.phaseMargin, 2.0 * 0.055 * 180.0 / std::numbers::pi, 0.05);
    EXPECT_NEAR(*plain->margins.gainCrossover, *later->margins.gainCrossover, 1e-3);
}

// Loops of known margins and what the yardstick makes of each.
TEST(Yardstick, JudgesKnownLoops) {
    struct Case {
        double gain, delay;
        bool passes;
        double phaseNeeded;
        const char* reason;
    };
    const Case cases[] = {
        {2.0, 0.3, true, 45.0, "at least 6.0 dB and 45°"},                 // 55.6°, 8.4 dB
        {2.0, 0.45, false, 45.0, "phase margin 38.44° below 45.0°"},       // 38.4°, 4.8 dB
        {1.0, 0.8, false, 45.0, "gain margin 5.88 dB below 6.0 dB"},        // 44.2° too
        {0.2, 3.5, true, 30.0, "at least 4.5 dB and 30°"},                 // slow: 49.9°, 7.1 dB
        {0.3, 3.5, false, 30.0, "phase margin 29.84° below 30.0°; gain margin 3.46 dB below 4.5 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const LoopAnswer loop = IntegratorWithDelay(c.gain, c.delay);
        const Judgement j = Judged(Refined(Grid(loop, 12), loop)->margins);
        EXPECT_EQ(j.passes, c.passes);
        EXPECT_EQ(j.yardstick.phaseMargin, c.phaseNeeded);
        if (c.passes) {
            EXPECT_EQ(j.reason, c.reason);
        }
    }
    // A loop that never reaches a gain of 1 has no phase margin to lose.
    EXPECT_TRUE(Judged(Margins{.gainMargin = 3.0}).passes);
}

DrumAssessment Setting(int sensitivity, double phaseMargin, double rms, double halfWidth) {
    DrumAssessment a{.channel = Channel::bank, .sensitivity = sensitivity};
    a.margins = {.gainMargin = 3.0, .phaseCrossover = 9.0, .phaseMargin = phaseMargin, .gainCrossover = 4.0};
    a.judgement = Judged(a.margins);
    a.judgementLate = a.judgement;
    a.settling = 3.0;
    a.turbulenceRms = {.mean = rms, .halfWidth = halfWidth};
    return a;
}

TEST(TuningAdvisor, RecommendsTheSteadiestSettingThatPasses) {
    const std::vector<DrumAssessment> map = {Setting(-24, 90.0, 3.0, 0.1), Setting(-12, 70.0, 1.0, 0.02),
                                             Setting(0, 60.0, 0.8, 0.02), Setting(12, 48.0, 0.70, 0.02),
                                             Setting(24, 35.0, 0.60, 0.02)};
    const DrumAdvice advice = Recommended(Channel::bank, map);
    ASSERT_TRUE(advice.setting.has_value());
    EXPECT_EQ(*advice.setting, 12);
    EXPECT_NE(advice.reason.find("+24: phase margin 35.00° below 45.0°"), std::string::npos) << advice.reason;
}

TEST(TuningAdvisor, PrefersMoreMarginWhenTurbulenceCannotTellTheSettingsApart) {
    std::vector<DrumAssessment> map = {Setting(0, 60.0, 0.71, 0.02), Setting(12, 48.0, 0.70, 0.02)};
    EXPECT_EQ(Recommended(Channel::bank, map).setting, 0);
    // Within the yardstick, but not with a frame of delay to spare.
    Margins late;
    late.phaseMargin = 40.0;
    late.gainCrossover = 4.0;
    map[1].judgementLate = Judged(late);
    map[1].turbulenceRms.mean = 0.5;
    EXPECT_EQ(Recommended(Channel::bank, map).setting, 0);
    EXPECT_NE(Recommended(Channel::bank, map).reason.find("+12: with a frame (55 ms) more delay, phase margin 40.00°"),
              std::string::npos)
        << Recommended(Channel::bank, map).reason;
    map[1].oscillation = Oscillation{1.5, 6.6};
    map[0].settling.reset();
    EXPECT_FALSE(Recommended(Channel::bank, map).setting.has_value());
}

TEST(DiskMargin, UncoupledLoopsAreAsWeakAsTheWeakest) {
    std::vector<Eigen::Matrix3cd> loops;
    std::vector<double> frequencies;
    for (int i = 0; i <= 400; ++i) {
        const double w = 0.01 * std::pow(10.0, i / 100.0);
        Eigen::Matrix3cd l = Eigen::Matrix3cd::Zero();
        for (int k = 0; k < 3; ++k) {
            l(k, k) = *IntegratorWithDelay(1.0 + k, 0.2)(w);
        }
        loops.push_back(l);
        frequencies.push_back(w);
    }
    const DiskMargin all = MultiLoopDiskMargin(loops, frequencies);
    double weakest = 1e300;
    for (int k = 0; k < 3; ++k) {
        weakest = std::min(weakest, LoopAtATimeDiskMargin(loops, frequencies, k).alpha);
    }
    EXPECT_NEAR(all.alpha, weakest, 1e-3 * weakest);
    // The weakest is the fastest loop: 3 e^(-0.2 s) / s.
    EXPECT_NEAR(LoopAtATimeDiskMargin(loops, frequencies, 2).alpha, weakest, 1e-12);
    // A disk margin is never more than the classical phase margin allows.
    const LoopAnswer fastest = IntegratorWithDelay(3.0, 0.2);
    EXPECT_LT(all.Phase(), *Refined(Grid(fastest, 12), fastest)->margins.phaseMargin);
}

TEST(Estimate, IntervalIsStudentsT) {
    const double values[] = {1.0, 2.0, 3.0, 4.0, 5.0};
    const Estimate e = MeanWithInterval(values);
    EXPECT_DOUBLE_EQ(e.mean, 3.0);
    EXPECT_NEAR(e.deviation, 1.5811, 1e-4);
    EXPECT_NEAR(e.halfWidth, 2.776 * 1.5811 / std::sqrt(5.0), 1e-3);
    EXPECT_EQ(FlightsForHalfWidth(0.038, 0.005), 222u);
}

TEST(ProcessPool, ResultsComeInOrderWhateverTheJobs) {
    const auto work = [](size_t i) { return std::to_string(i * i); };
    std::string error;
    for (const unsigned jobs : {1u, 3u, 8u}) {
        const auto results = RunInProcesses(10, jobs, work, {}, &error);
        ASSERT_TRUE(results.has_value()) << error;
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ((*results)[i], std::to_string(i * i));
        }
    }
    const auto failing = RunInProcesses(
        6, 2, [](size_t i) -> std::string { return i == 4 ? throw std::runtime_error("no") : "ok"; }, {}, &error);
    EXPECT_FALSE(failing.has_value());
    EXPECT_NE(error.find("a worker failed"), std::string::npos) << error;
}

}  // namespace
}  // namespace loop
