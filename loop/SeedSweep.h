#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "loop/Estimate.h"
#include "loop/Scenario.h"

namespace loop {

// Each axis's error in turbulence over the seeds flown: the mean over the
// flights of each one's RMS and 95th-percentile error, degrees.
struct TurbulenceEstimate {
    Estimate pitchRms, bankRms, headingRms;
    Estimate pitchP95, bankP95, headingP95;
};

// Flies each scenario (its turbulence given) with seeds 1 to `seeds`, every
// flight reproducible from its seed alone, all the flights spread over
// `jobs` processes, with a line of progress on stderr every few seconds
// when `label` is not empty.
std::optional<std::vector<TurbulenceEstimate>> SweepSeeds(std::span<const Scenario> cells, size_t seeds,
                                                          unsigned jobs, const std::string& label,
                                                          std::string* error);

}  // namespace loop
