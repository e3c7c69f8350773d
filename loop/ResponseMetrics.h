#pragma once

#include <optional>
#include <span>

#include "loop/FlightRecord.h"

namespace flight {

// How one axis answered, from a moment on, with errors in degrees (value
// less setpoint).
struct AxisResponse {
    double setpoint = 0.0;
    double peakError = 0.0;              // the largest error, with its sign
    std::optional<double> settlingTime;  // s until the error stays within the band; empty if it never does
    double overshoot = 0.0;              // the farthest the error goes past 0 on the other side after its peak
    double steadyStateError = 0.0;       // the mean error over the flight's last seconds
};

struct TimedError {
    double time = 0.0;
    double error = 0.0;
};

inline constexpr double SettlingBand = 1.0;       // degrees
inline constexpr double SteadyStateWindow = 5.0;  // seconds at the end of the flight

AxisResponse MeasureAxis(std::span<const TimedError> errors, double from);

struct FlightResponse {
    double from = 0.0;
    AxisResponse pitch;
    AxisResponse bank;
    AxisResponse heading;  // the gyro heading against the held heading, across north the short way
};

FlightResponse MeasureFlight(const FlightRecord& record);

}  // namespace flight
