#include "flight/loop/PanelMeaning.h"

#include <cmath>

#include "flight/Attitude.h"

namespace flight {

namespace {

// A fraction of full scale, positive towards the travel's positive stop.
double AboutTrim(double trim, double fraction, const Travel& travel) {
    const double moved = fraction > 0.0 ? fraction * travel.highest : -fraction * travel.lowest;
    return trim + moved;
}

}  // namespace

void TakeKeyEvent(PanelState& panel, const KeyEventRecord& event) {
    switch (event.event) {
        case HeadingChannelEvent:
            panel.commands.heading = event.value;
            break;
        case PitchChannelEvent:
            panel.commands.pitch = event.value;
            break;
        case BankChannelEvent:
            panel.commands.bank = event.value;
            break;
        case GyroHeadingRightEvent:
            panel.gyroOffset += 1.0;
            break;
        case GyroHeadingLeftEvent:
            panel.gyroOffset -= 1.0;
            break;
        default:
            break;
    }
}

Surfaces CommandedSurfaces(const ChannelCommands& commands, const Surfaces& trim, const SurfaceTravel& travel) {
    // Nose up is elevator trailing edge up (negative); a roll to the left is
    // negative aileron; a yaw to the left is rudder trailing edge left (positive).
    const Surfaces asked{
        .elevator = AboutTrim(trim.elevator, -commands.pitch / CommandFullScale, travel.elevator),
        .aileron = AboutTrim(trim.aileron, -commands.bank / CommandFullScale, travel.aileron),
        .rudder = AboutTrim(trim.rudder, commands.heading / CommandFullScale, travel.rudder)};
    return ClampedToTravel(asked, travel);
}

double CompassHeading(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    const double positive = wrapped < 0.0 ? wrapped + 360.0 : wrapped;
    return positive >= 360.0 ? 0.0 : positive;
}

PanelAttitude PanelAttitudeOf(const AircraftState& state) {
    const EulerAngles angles = EulerOf(state.attitude);
    return {.pitch = angles.pitch * DegreesPerRadian,
            .bank = -angles.roll * DegreesPerRadian,
            .heading = CompassHeading(angles.yaw * DegreesPerRadian)};
}

void ShowAttitude(PanelHost& host, const AircraftState& state, double gyroOffset) {
    const PanelAttitude attitude = PanelAttitudeOf(state);
    host.SetVariable(PitchAttitudeToken, attitude.pitch);
    host.SetVariable(BankAngleToken, attitude.bank);
    host.SetVariable(GyroHeadingToken, CompassHeading(attitude.heading + gyroOffset));
}

}  // namespace flight
