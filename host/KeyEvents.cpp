#include "host/CompassHeading.h"
#include "host/HostState.h"

// The host's own meaning of the events the gauges send or name, given here
// only: the knobs step a heading one degree, kept in [0, 360). The channel
// commands (0x100E2..0x100E4) move a flight model's controls, which this host
// does not have: they are only logged, and the closed loop reads them there.
void SendKey(PanelHost::State& state, int32_t event, int32_t value) {
    if (state.keyEvents.size() < PanelHost::State::KeyEventLimit) {
        state.keyEvents.push_back({event, value});
    } else {
        ++state.droppedKeyEvents;
    }
    VariableStore& variables = *state.variables;
    switch (event) {
        case AutopilotOnEvent:
            variables.Set(AutopilotStateToken, 1.0);
            break;
        case AutopilotOffEvent:
            variables.Set(AutopilotStateToken, 0.0);
            break;
        case GyroHeadingRightEvent:
            variables.Set(GyroHeadingToken, CompassHeading(variables.Get(GyroHeadingToken) + 1.0));
            break;
        case GyroHeadingLeftEvent:
            variables.Set(GyroHeadingToken, CompassHeading(variables.Get(GyroHeadingToken) - 1.0));
            break;
        case HeldHeadingRightEvent:
            variables.Set(HeldHeadingToken, CompassHeading(variables.Get(HeldHeadingToken) + 1.0));
            break;
        case HeldHeadingLeftEvent:
            variables.Set(HeldHeadingToken, CompassHeading(variables.Get(HeldHeadingToken) - 1.0));
            break;
        default:
            break;
    }
}
