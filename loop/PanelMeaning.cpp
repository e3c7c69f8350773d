#include "loop/PanelMeaning.h"

#include <cmath>

#include "flight/Attitude.h"
#include "host/CompassHeading.h"

namespace loop {

using namespace flight;

namespace {

// A fraction of full scale, positive towards the travel's positive stop.
double AboutTrim(double trim, double fraction, const Travel& travel) {
    const double moved = fraction > 0.0 ? fraction * travel.highest : -fraction * travel.lowest;
    return trim + moved;
}

}  // namespace

void TakeKeyEvent(ChannelCommands& commands, const KeyEventRecord& event) {
    switch (event.event) {
        case HeadingChannelEvent:
            commands.heading = event.value;
            break;
        case PitchChannelEvent:
            commands.pitch = event.value;
            break;
        case BankChannelEvent:
            commands.bank = event.value;
            break;
        default:
            break;
    }
}

Surfaces CommandedSurfaces(const ChannelCommands& commands, const Surfaces& trim, const SurfaceTravel& travel) {
    // Nose up is elevator trailing edge up (negative); a roll to the left is
    // negative aileron; a yaw to the left is rudder trailing edge left (positive).
    return {.elevator = AboutTrim(trim.elevator, -commands.pitch / CommandFullScale, travel.elevator),
            .aileron = AboutTrim(trim.aileron, -commands.bank / CommandFullScale, travel.aileron),
            .rudder = AboutTrim(trim.rudder, commands.heading / CommandFullScale, travel.rudder)};
}

PanelAttitude PanelAttitudeOf(const AircraftState& state) {
    const EulerAngles angles = EulerOf(state.attitude);
    return {.pitch = angles.pitch * DegreesPerRadian,
            .bank = -angles.roll * DegreesPerRadian,
            .heading = CompassHeading(angles.yaw * DegreesPerRadian)};
}

void GyroOffset::Show(PanelHost& host, const AircraftState& state) {
    TakeHostSteps(host);
    const PanelAttitude attitude = PanelAttitudeOf(state);
    host.SetVariable(PitchAttitudeToken, attitude.pitch);
    host.SetVariable(BankAngleToken, attitude.bank);
    host.SetVariable(AircraftHeadingToken, attitude.heading);
    shown = CompassHeading(attitude.heading + degrees);
    host.SetVariable(GyroHeadingToken, *shown);
}

void GyroOffset::TakeHostSteps(const PanelHost& host) {
    const double now = host.Variable(GyroHeadingToken);
    if (shown && now != *shown) {
        degrees += HeadingTurn(*shown, now);
    }
}

}  // namespace loop
