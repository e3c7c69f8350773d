#include "autopilot/EngineDriveFactor.h"

#include <initializer_list>

#include "autopilot/ServoLaw.h"
#include "frame/GaugeFrame.h"
#include "frame/IeeeDouble.h"

namespace {

// The host's marker value for engines 2 to 4 that counts as no drive.
constexpr double IgnoredEngineValue = 7080.0;

double UnlessIgnored(double engineValue) {
    return engineValue == IgnoredEngineValue ? 0.0 : engineValue;
}

}  // namespace

// Starting from engine 2; records on the stack, never initialised through
// the host (the install initialises engineVars instead, ServoVariables.cpp).
double EngineDriveFactor() {
    ModuleVariable engines[4] = {
        {.token = Engine1Token},
        {.token = Engine2Token},
        {.token = Engine3Token},
        {.token = Engine4Token},
    };
    for (ModuleVariable& engine : engines) {
        PanelServices().lookupVariable(&engine);
    }
    const double e1 = engines[0].value;
    const double e2 = UnlessIgnored(engines[1].value);
    const double e3 = UnlessIgnored(engines[2].value);
    const double e4 = UnlessIgnored(engines[3].value);
    double largest = e2;
    for (double candidate : {e1, e3, e4}) {
        if (candidate > largest) {
            largest = candidate;
        }
    }
    return (IeeeDouble(largest) * ServoLaw::DrivePerEngineUnit).value;
}
