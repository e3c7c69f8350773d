#pragma once

#include <optional>
#include <string>

#include "flight/Trim.h"
#include "loop/ResponseMetrics.h"

// The closed loop's measures as JSON, as `fly` prints them and the page shows
// them: one writer, so that the two agree to the printed digit.

// Three decimals are more than any figure here means.
std::string RoundedJson(double value);
std::string RoundedJson(const std::optional<double>& value);  // null when there is none

std::string TrimJson(const flight::Trim& trim);
std::string AxisJson(const loop::AxisResponse& axis);
std::string StepJson(const loop::StepResponse& step);
std::string ResponseJson(const loop::FlightResponse& response, bool outsideEnvelope);
