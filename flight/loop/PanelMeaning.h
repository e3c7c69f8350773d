#pragma once

#include <cstdint>

#include "flight/AircraftState.h"
#include "host/PanelHost.h"

// What the host makes of the autopilot in flight, said once: the three
// channel commands move the model's surfaces, and the model's state is what
// the panel's attitude and heading variables show.
namespace flight {

// A channel command of 16384 moves its surface the whole travel.
inline constexpr double CommandFullScale = 16384.0;

// The last value each channel command carried (key events 0x100E4, 0x100E2,
// 0x100E3); 0 until the autopilot first sends.
struct ChannelCommands {
    int32_t heading = 0;
    int32_t pitch = 0;
    int32_t bank = 0;
    bool operator==(const ChannelCommands&) const = default;
};

// What the host keeps of the panel besides its variables.
struct PanelState {
    ChannelCommands commands;
    double gyroOffset = 0.0;  // degrees the caging knob has set the gyro (84) off the aircraft's heading
};

// The host's reading of one key event: a channel command is kept until the
// next one on that channel; each caging knob step moves the gyro offset one
// degree, as the host steps 84 itself. Other events change nothing here.
void TakeKeyEvent(PanelState& panel, const KeyEventRecord& event);

// The surfaces the commands ask for: each about its trim by value / 16384
// of the travel on that side, within the travel. A positive pitch command
// raises the nose (elevator trailing edge up), a positive bank command rolls
// to the left, a positive heading command yaws to the left.
Surfaces CommandedSurfaces(const ChannelCommands& commands, const Surfaces& trim, const SurfaceTravel& travel);

// The attitude as the panel shows it, in degrees: pitch positive nose up,
// bank positive left wing down, heading 0 to 360 growing clockwise.
struct PanelAttitude {
    double pitch = 0.0;
    double bank = 0.0;
    double heading = 0.0;
};

PanelAttitude PanelAttitudeOf(const AircraftState& state);

// Degrees brought into [0, 360).
double CompassHeading(double degrees);

// Writes pitch (78), bank (80) and the gyro heading (84: the aircraft's
// heading plus the caging offset) from the state.
void ShowAttitude(PanelHost& host, const AircraftState& state, double gyroOffset);

// The ON and OFF parts of the panel's switch, where a pilot clicks them.
inline constexpr PixelPoint EngageClick{590, 367};
inline constexpr PixelPoint DisengageClick{647, 367};

}  // namespace flight
