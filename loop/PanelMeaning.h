#pragma once

#include <cstdint>
#include <optional>

#include "autopilot/SettingArithmetic.h"
#include "flight/AircraftState.h"
#include "host/PanelHost.h"

// What the host makes of the autopilot in flight, said once: the three
// channel commands move the model's surfaces, and the model's state is what
// the panel's attitude and heading variables show.
namespace loop {

// A channel command at the autopilot's limit moves its surface the whole travel.
inline constexpr double CommandFullScale = CommandLimit;

// The last value each channel command carried (key events 0x100E4, 0x100E2,
// 0x100E3); 0 until the autopilot first sends.
struct ChannelCommands {
    int32_t heading = 0;
    int32_t pitch = 0;
    int32_t bank = 0;
    bool operator==(const ChannelCommands&) const = default;
};

// The loop's reading of one key event: a channel command is kept until the
// next one on that channel. Every other event has its meaning in the host
// (host/KeyEvents.cpp), whose variables the loop reads.
void TakeKeyEvent(ChannelCommands& commands, const KeyEventRecord& event);

// The surfaces the commands ask for: each about its trim by value / 16384
// of the travel on that side; the model keeps them within the travel. A
// positive pitch command raises the nose (elevator trailing edge up), a
// positive bank command rolls to the left, a positive heading command yaws
// to the left.
flight::Surfaces CommandedSurfaces(const ChannelCommands& commands, const flight::Surfaces& trim, const flight::SurfaceTravel& travel);

// The attitude as the panel shows it, in degrees: pitch positive nose up,
// bank positive left wing down, heading 0 to 360 growing clockwise.
struct PanelAttitude {
    double pitch = 0.0;
    double bank = 0.0;
    double heading = 0.0;
};

PanelAttitude PanelAttitudeOf(const flight::AircraftState& state);

// The caging knob's offset of the gyro heading (84) from the aircraft's: the
// host steps 84 itself for each of the knob's events, so the loop takes the
// offset from the host's 84 against the one it last showed.
class GyroOffset {
public:
    explicit GyroOffset(double degrees) : degrees(degrees) {}

    // Writes pitch (78), bank (80), the aircraft's heading (86: what a panel's
    // other gauges read) and the gyro heading (84: the aircraft's heading
    // plus the offset) from the state, the offset first moved by
    // whatever the host stepped 84 by since the last time.
    void Show(PanelHost& host, const flight::AircraftState& state);

private:
    void TakeHostSteps(const PanelHost& host);

    double degrees;
    std::optional<double> shown;  // the gyro heading last written
};

}  // namespace loop
