#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "flight/Attitude.h"
#include "flight/FlightModel.h"
#include "flight/Trim.h"

// What the flight model's tests share: the aircraft trimmed at cruise and a
// way to fly it with inputs held.
namespace flight::testing {

inline constexpr double Degrees = 1.0 / DegreesPerRadian;  // one degree in radians

// Trimmed once for every test: the trim is a pure function of the figures.
inline const Trim& CruiseTrim() {
    static const Trim trim = *TrimmedLevel(LightAircraft(), CruiseAltitude, CruiseAirspeed);
    return trim;
}

// The state after flying for a time with the inputs held, calling watch
// (if given) after every step with the time flown.
inline AircraftState FlownFor(double seconds, AircraftState state, const FlightInputs& inputs,
                              double step = ModelStep,
                              const std::function<void(const AircraftState&, double)>& watch = {}) {
    const long steps = std::lround(seconds / step);
    for (long i = 1; i <= steps; ++i) {
        state = Advanced(LightAircraft(), state, inputs, step);
        if (watch) {
            watch(state, static_cast<double>(i) * step);
        }
    }
    return state;
}

// The trim with its surfaces moved by these amounts, there at once and held.
inline AircraftState TrimWithSurfacesMoved(const Surfaces& by, FlightInputs& inputs) {
    AircraftState state = CruiseTrim().state;
    state.surfaces.elevator += by.elevator;
    state.surfaces.aileron += by.aileron;
    state.surfaces.rudder += by.rudder;
    inputs = CruiseTrim().inputs;
    inputs.commanded = state.surfaces;
    return state;
}

}  // namespace flight::testing
