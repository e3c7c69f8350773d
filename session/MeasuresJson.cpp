#include "session/MeasuresJson.h"

#include <cmath>

#include "session/JsonWriter.h"
#include "flight/AircraftFigures.h"

// A measure that rounds to nothing is 0, whichever side it came from.
std::string RoundedJson(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return JsonNumber(rounded == 0.0 ? 0.0 : rounded);
}

std::string RoundedJson(const std::optional<double>& value) {
    return value ? RoundedJson(*value) : "null";
}

std::string TrimJson(const flight::Trim& trim) {
    return JsonObject()
        .Raw("alpha", RoundedJson(trim.alpha * flight::DegreesPerRadian))
        .Raw("elevator", RoundedJson(trim.elevator * flight::DegreesPerRadian))
        .Raw("thrust", RoundedJson(trim.thrust))
        .Text();
}

std::string AxisJson(const loop::AxisResponse& axis) {
    const std::string oscillation = axis.oscillation ? JsonObject()
                                                           .Raw("period", RoundedJson(axis.oscillation->period))
                                                           .Raw("amplitude", RoundedJson(axis.oscillation->amplitude))
                                                           .Text()
                                                     : "null";
    return JsonObject()
        .Raw("setpoint", RoundedJson(axis.setpoint))
        .Raw("peak", RoundedJson(axis.peakError))
        .Raw("settling", RoundedJson(axis.settlingTime))
        .Raw("overshoot", RoundedJson(axis.overshoot))
        .Raw("steadyError", RoundedJson(axis.steadyStateError))
        .Raw("rms", RoundedJson(axis.rmsError))
        .Raw("p95", RoundedJson(axis.p95Error))
        .Raw("oscillation", oscillation)
        .Text();
}

std::string StepJson(const loop::StepResponse& step) {
    return JsonObject()
        .Raw("time", RoundedJson(step.time))
        .String("axis", step.axis)
        .Raw("from", RoundedJson(step.from))
        .Raw("to", RoundedJson(step.to))
        .Raw("rise", RoundedJson(step.riseTime))
        .Raw("settling", RoundedJson(step.settlingTime))
        .Raw("overshoot", RoundedJson(step.overshoot))
        .Raw("steadyError", RoundedJson(step.steadyError))
        .Text();
}

std::string ResponseJson(const loop::FlightResponse& response, bool outsideEnvelope) {
    return JsonObject()
        .Raw("from", RoundedJson(response.from))
        .Raw("pitch", AxisJson(response.pitch))
        .Raw("bank", AxisJson(response.bank))
        .Raw("heading", AxisJson(response.heading))
        .Raw("secondsAtClamp", JsonObject()
                                   .Raw("heading", RoundedJson(response.clamps.heading))
                                   .Raw("pitch", RoundedJson(response.clamps.pitch))
                                   .Raw("bank", RoundedJson(response.clamps.bank))
                                   .Text())
        .Raw("outsideEnvelope", outsideEnvelope ? "true" : "false")
        .Text();
}
