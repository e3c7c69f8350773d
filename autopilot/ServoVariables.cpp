#include "autopilot/ServoVariables.h"

#include "frame/GaugeFrame.h"

constinit ModuleVariable engageVar = {.token = AutopilotStateToken};
constinit ModuleVariable upperCardVar = {.token = HeldHeadingToken};
constinit ModuleVariable lowerCardVar = {.token = GyroHeadingToken};
constinit ModuleVariable pitchVar = {.token = PitchAttitudeToken};
constinit ModuleVariable bankVar = {.token = BankAngleToken};
constinit ModuleVariable vacuumVar = {.token = VacuumToken};
constinit ModuleVariable timeVar = {.token = TimeToken};

namespace {

// Initialised at install and never read: EngineDriveFactor looks the engines
// up through records of its own, which it does not initialise. The panel
// has always done both, and the host sees the install's calls either way.
constinit ModuleVariable engineVars[4] = {
    {.token = Engine1Token},
    {.token = Engine2Token},
    {.token = Engine3Token},
    {.token = Engine4Token},
};

}  // namespace

void InitializeServoVariables() {
    ModuleVariable* const installOrder[] = {
        &engineVars[0], &engineVars[1], &engineVars[2], &engineVars[3], &engageVar,
        &upperCardVar,  &lowerCardVar,  &bankVar,       &pitchVar,      &vacuumVar,
        &timeVar,
    };
    for (ModuleVariable* variable : installOrder) {
        PanelServices().initializeVariable(variable);
    }
}
