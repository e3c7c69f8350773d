#pragma once

#include <optional>
#include <span>
#include <vector>

#include "loop/FlightRecord.h"

namespace loop {

// An oscillation that does not die: its period (s) and its amplitude
// (degrees, half the swing).
struct Oscillation {
    double period = 0.0;
    double amplitude = 0.0;
};

// How one axis answered, from a moment on, with errors in degrees (value
// less setpoint).
struct AxisResponse {
    double setpoint = 0.0;
    double peakError = 0.0;              // the largest error, with its sign
    std::optional<double> settlingTime;  // s until the error stays within the band; empty if it never does
    double overshoot = 0.0;              // the farthest the error goes past 0 on the other side after its peak
    double steadyStateError = 0.0;       // the mean error over the flight's last seconds
    double rmsError = 0.0;               // over the whole span measured
    double p95Error = 0.0;               // the size of error 95 % of the span stays within
    std::optional<Oscillation> oscillation;  // one that never dies, looked for once settled
};

struct TimedError {
    double time = 0.0;
    double error = 0.0;
};

inline constexpr double SettlingBand = 1.0;       // degrees
inline constexpr double SteadyStateWindow = 5.0;  // seconds at the end of the flight

AxisResponse MeasureAxis(std::span<const TimedError> errors, double from);

// The seconds each channel's command stood at its clamp (16384 either way).
struct ClampTimes {
    double heading = 0.0;
    double pitch = 0.0;
    double bank = 0.0;
};

// The answer to one commanded change of a setpoint (the held heading, the
// pitch or bank setting's equilibrium), until the next change of that one.
struct StepResponse {
    double time = 0.0;
    const char* axis = "";     // "pitch", "bank", "heading"
    double from = 0.0;         // the setpoints, degrees
    double to = 0.0;
    std::optional<double> riseTime;      // s from 10 % to 90 % of the step; empty if not reached
    std::optional<double> settlingTime;  // s from the change until it stays within the step band
    double overshoot = 0.0;              // degrees past the new setpoint
    double steadyError = 0.0;            // mean error over the span's last SteadyStateWindow s
};

// The band a step has settled in: a tenth of the step, at least a fifth of a degree.
inline constexpr double StepBandFraction = 0.1;
inline constexpr double LeastStepBand = 0.2;  // degrees

struct FlightResponse {
    double from = 0.0;
    AxisResponse pitch;
    AxisResponse bank;
    AxisResponse heading;  // the gyro heading against the held heading, across north the short way
    ClampTimes clamps;     // from the same moment
    std::vector<StepResponse> steps;
};

FlightResponse MeasureFlight(const FlightRecord& record);

}  // namespace loop
