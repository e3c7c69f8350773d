#include "loop/Scenario.h"

namespace flight {

PanelInputs InputsAt(const Scenario& scenario, double time) {
    PanelInputs current;
    for (const PanelInputs& inputs : scenario.inputs) {
        if (inputs.time > time) {
            break;
        }
        current = inputs;
    }
    return current;
}

}  // namespace flight
