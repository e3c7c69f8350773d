#include <cmath>

#include "host/HostState.h"

namespace {

// Headings step one degree and stay within [0, 360): 359 + 1 gives 0 and
// 0 - 1 gives 359.
double StepHeading(double heading, double step) {
    double next = std::fmod(heading + step, 360.0);
    if (next < 0.0) {
        next += 360.0;
    }
    return next == 360.0 ? 0.0 : next;
}

}  // namespace

// The host's own meaning of the events the gauges send or name. The channel
// commands (0x100E2..0x100E4) move the flight model's controls, which this
// host does not have: they are only logged.
void SendKey(PanelHost::State& state, int32_t event, int32_t value) {
    if (state.keyEvents.size() < PanelHost::State::KeyEventLimit) {
        state.keyEvents.push_back({event, value});
    } else {
        ++state.droppedKeyEvents;
    }
    VariableStore& variables = state.variables;
    switch (event) {
        case AutopilotOnEvent:
            variables.Set(AutopilotStateToken, 1.0);
            break;
        case AutopilotOffEvent:
            variables.Set(AutopilotStateToken, 0.0);
            break;
        case GyroHeadingRightEvent:
            variables.Set(GyroHeadingToken, StepHeading(variables.Get(GyroHeadingToken), 1.0));
            break;
        case GyroHeadingLeftEvent:
            variables.Set(GyroHeadingToken, StepHeading(variables.Get(GyroHeadingToken), -1.0));
            break;
        case HeldHeadingRightEvent:
            variables.Set(HeldHeadingToken, StepHeading(variables.Get(HeldHeadingToken), 1.0));
            break;
        case HeldHeadingLeftEvent:
            variables.Set(HeldHeadingToken, StepHeading(variables.Get(HeldHeadingToken), -1.0));
            break;
        default:
            break;
    }
}
