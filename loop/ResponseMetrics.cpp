#include "loop/ResponseMetrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "loop/Oscillation.h"

namespace loop {

using namespace flight;

namespace {

// Across north the short way: 350 against 10 is -20.
double HeadingDifference(double heading, double held) {
    const double difference = std::fmod(heading - held, 360.0);
    if (difference > 180.0) {
        return difference - 360.0;
    }
    return difference < -180.0 ? difference + 360.0 : difference;
}

template <typename ErrorOf>
AxisResponse Measured(const FlightRecord& record, double setpoint, ErrorOf errorOf) {
    std::vector<TimedError> errors;
    errors.reserve(record.samples.size());
    for (const FlightSample& sample : record.samples) {
        errors.push_back({sample.time, errorOf(sample)});
    }
    AxisResponse response = MeasureAxis(errors, record.responseFrom);
    response.setpoint = setpoint;
    return response;
}

ClampTimes TimesAtClamp(const FlightRecord& record) {
    ClampTimes times;
    const auto atClamp = [](int32_t command) { return command >= CommandFullScale || command <= -CommandFullScale; };
    for (size_t i = 1; i < record.samples.size(); ++i) {
        const FlightSample& s = record.samples[i - 1];
        if (s.time < record.responseFrom) {
            continue;
        }
        const double span = record.samples[i].time - s.time;
        times.heading += atClamp(s.commands.heading) ? span : 0.0;
        times.pitch += atClamp(s.commands.pitch) ? span : 0.0;
        times.bank += atClamp(s.commands.bank) ? span : 0.0;
    }
    return times;
}

// A setpoint and the value that answers it, the heading's unwrapped about
// the setpoint.
struct AxisReading {
    const char* axis;
    double (*setpoint)(const FlightSample&);
    double (*value)(const FlightSample&, double setpoint);
};

constexpr AxisReading Readings[] = {
    {"pitch", [](const FlightSample& s) { return s.pitchSetpoint; }, [](const FlightSample& s, double) { return s.pitch; }},
    {"bank", [](const FlightSample& s) { return s.bankSetpoint; }, [](const FlightSample& s, double) { return s.bank; }},
    {"heading", [](const FlightSample& s) { return s.heldHeading; },
     [](const FlightSample& s, double setpoint) { return setpoint + HeadingDifference(s.heading, setpoint); }},
};

StepResponse MeasureStep(const AxisReading& reading, std::span<const FlightSample> span, double from, double to) {
    StepResponse step;
    step.time = span.front().time;
    step.axis = reading.axis;
    step.from = from;
    step.to = to;
    const double size = to - from;
    const double band = std::max(StepBandFraction * std::abs(size), LeastStepBand);
    std::optional<double> tenth;
    double lastOutside = -1.0;
    for (const FlightSample& s : span) {
        const double value = reading.value(s, to);
        const double progress = (value - from) / size;
        if (!tenth && progress >= 0.1) {
            tenth = s.time;
        }
        if (tenth && !step.riseTime && progress >= 0.9) {
            step.riseTime = s.time - *tenth;
        }
        step.overshoot = std::max(step.overshoot, (progress - 1.0) * std::abs(size));
        if (std::abs(value - to) > band) {
            lastOutside = s.time;
        }
    }
    if (lastOutside < 0.0) {
        step.settlingTime = 0.0;
    } else if (lastOutside < span.back().time) {
        step.settlingTime = lastOutside + (span[1].time - span[0].time) - step.time;
    }
    const double windowStart = span.back().time - SteadyStateWindow;
    double sum = 0.0;
    int count = 0;
    for (const FlightSample& s : span) {
        if (s.time >= windowStart) {
            sum += reading.value(s, to) - to;
            ++count;
        }
    }
    step.steadyError = sum / count;
    return step;
}

// A change of a setpoint between two samples starts a step, answered until
// the next change of that setpoint or the end of the flight.
std::vector<StepResponse> MeasureSteps(const FlightRecord& record) {
    std::vector<StepResponse> steps;
    const std::span<const FlightSample> samples(record.samples);
    for (const AxisReading& reading : Readings) {
        std::optional<size_t> start;
        for (size_t i = 1; i <= samples.size(); ++i) {
            const bool changes = i < samples.size() && reading.setpoint(samples[i]) != reading.setpoint(samples[i - 1]);
            if (start && (changes || i == samples.size())) {
                const double from = reading.setpoint(samples[*start - 1]);
                const double to = reading.setpoint(samples[*start]);
                const double size = reading.axis[0] == 'h' ? HeadingDifference(to, from) : to - from;
                StepResponse step = MeasureStep(reading, samples.subspan(*start, i - *start), to - size, to);
                step.from = from;
                steps.push_back(step);
            }
            if (changes) {
                start = i;
            }
        }
    }
    std::stable_sort(steps.begin(), steps.end(), [](const StepResponse& a, const StepResponse& b) { return a.time < b.time; });
    return steps;
}

}  // namespace

AxisResponse MeasureAxis(std::span<const TimedError> errors, double from) {
    const auto first = std::find_if(errors.begin(), errors.end(), [&](const TimedError& e) { return e.time >= from; });
    AxisResponse response;
    if (first == errors.end()) {
        return response;
    }
    const auto peak = std::max_element(first, errors.end(), [](const TimedError& a, const TimedError& b) {
        return std::abs(a.error) < std::abs(b.error);
    });
    response.peakError = peak->error;
    const double side = peak->error < 0.0 ? -1.0 : 1.0;
    for (auto e = peak; e != errors.end(); ++e) {
        response.overshoot = std::max(response.overshoot, -side * e->error);
    }
    const auto lastOutside = std::find_if(errors.rbegin(), std::make_reverse_iterator(first),
                                          [](const TimedError& e) { return std::abs(e.error) > SettlingBand; });
    if (lastOutside == std::make_reverse_iterator(first)) {
        response.settlingTime = 0.0;
    } else if (lastOutside != errors.rbegin()) {
        response.settlingTime = (lastOutside - 1)->time - from;
    }
    const double windowStart = errors.back().time - SteadyStateWindow;
    double sum = 0.0;
    int count = 0;
    for (auto e = first; e != errors.end(); ++e) {
        if (e->time >= windowStart) {
            sum += e->error;
            ++count;
        }
    }
    response.steadyStateError = count > 0 ? sum / count : 0.0;
    std::vector<double> sizes;
    double squares = 0.0;
    for (auto e = first; e != errors.end(); ++e) {
        sizes.push_back(std::abs(e->error));
        squares += e->error * e->error;
    }
    response.rmsError = std::sqrt(squares / static_cast<double>(sizes.size()));
    const auto rank = sizes.begin() + static_cast<long>(std::ceil(0.95 * static_cast<double>(sizes.size()))) - 1;
    std::nth_element(sizes.begin(), rank, sizes.end());
    response.p95Error = *rank;
    const double settledFrom =
        response.settlingTime ? from + *response.settlingTime : 0.5 * (from + errors.back().time);
    response.oscillation = SustainedOscillation(errors, settledFrom);
    return response;
}

FlightResponse MeasureFlight(const FlightRecord& record) {
    if (record.samples.empty()) {
        FlightResponse none;
        none.from = record.responseFrom;
        return none;
    }
    const FlightSample& last = record.samples.back();
    return {.from = record.responseFrom,
            .pitch = Measured(record, last.pitchSetpoint, [](const FlightSample& s) { return s.pitch - s.pitchSetpoint; }),
            .bank = Measured(record, last.bankSetpoint, [](const FlightSample& s) { return s.bank - s.bankSetpoint; }),
            .heading = Measured(record, last.heldHeading,
                                [](const FlightSample& s) { return HeadingDifference(s.heading, s.heldHeading); }),
            .clamps = TimesAtClamp(record),
            .steps = MeasureSteps(record)};
}

}  // namespace loop
