#include "loop/ResponseMetrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flight {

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
                                [](const FlightSample& s) { return HeadingDifference(s.heading, s.heldHeading); })};
}

}  // namespace flight
