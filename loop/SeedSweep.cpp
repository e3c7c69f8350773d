#include "loop/SeedSweep.h"

#include <chrono>
#include <cstdio>

#include "loop/ClosedLoop.h"
#include "loop/ProcessPool.h"
#include "loop/ResponseMetrics.h"

namespace loop {

using namespace flight;

namespace {

constexpr int Figures = 6;

// One flight's six errors as text, for the trip up the worker's pipe.
std::string FlownErrors(const Scenario& scenario) {
    std::string error;
    const std::optional<FlightRecord> record = Fly(scenario, &error);
    if (!record) {
        throw std::runtime_error(error);
    }
    const FlightResponse r = MeasureFlight(*record);
    return NumbersText({r.pitch.rmsError, r.bank.rmsError, r.heading.rmsError, r.pitch.p95Error, r.bank.p95Error,
                        r.heading.p95Error});
}

}  // namespace

std::optional<std::vector<TurbulenceEstimate>> SweepSeeds(std::span<const Scenario> cells, size_t seeds,
                                                          unsigned jobs, const std::string& label,
                                                          std::string* error) {
    const auto work = [&](size_t i) {
        Scenario scenario = cells[i / seeds];
        scenario.turbulence->seed = i % seeds + 1;
        return FlownErrors(scenario);
    };
    const auto started = std::chrono::steady_clock::now();
    auto shown = started;
    const auto progress = [&](size_t done, size_t count) {
        const auto now = std::chrono::steady_clock::now();
        if (label.empty() || (now - shown < std::chrono::seconds(3) && done != count)) {
            return;
        }
        shown = now;
        std::fprintf(stderr, "%s: %zu of %zu flights, %.0f s\n", label.c_str(), done, count,
                     std::chrono::duration<double>(now - started).count());
    };
    const std::optional<std::vector<std::string>> texts =
        RunInProcesses(cells.size() * seeds, jobs, work, progress, error);
    if (!texts) {
        return std::nullopt;
    }
    std::vector<TurbulenceEstimate> estimates;
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        std::vector<double> values[Figures];
        for (size_t seed = 0; seed < seeds; ++seed) {
            const std::vector<double> flight = NumbersIn((*texts)[cell * seeds + seed]);
            for (int k = 0; k < Figures; ++k) {
                values[k].push_back(flight.at(k));
            }
        }
        estimates.push_back({MeanWithInterval(values[0]), MeanWithInterval(values[1]), MeanWithInterval(values[2]),
                             MeanWithInterval(values[3]), MeanWithInterval(values[4]), MeanWithInterval(values[5])});
    }
    return estimates;
}

}  // namespace loop
