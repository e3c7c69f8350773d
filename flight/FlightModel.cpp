#include "flight/FlightModel.h"

#include "flight/EquationsOfMotion.h"

namespace flight {

AircraftState Advanced(const AircraftFigures& aircraft, const AircraftState& state, const FlightInputs& inputs,
                       double step) {
    const StateVector x = Packed(state);
    const auto rate = [&](const StateVector& at) { return StateDerivative(aircraft, Unpacked(at), inputs); };
    const StateVector k1 = rate(x);
    const StateVector k2 = rate(x + 0.5 * step * k1);
    const StateVector k3 = rate(x + 0.5 * step * k2);
    const StateVector k4 = rate(x + step * k3);
    AircraftState next = Unpacked(x + step / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4));
    next.attitude.normalize();
    return next;
}

}  // namespace flight
