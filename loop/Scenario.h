#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "flight/AircraftFigures.h"
#include "flight/Turbulence.h"

// A flight for the closed loop: the aircraft starts trimmed at cruise, is
// turned to its start attitude, and flies for the duration while the host
// runs the autopilot. Angles in degrees with the panel's signs (pitch nose
// up, bank left wing down, headings 0 to 360 clockwise), times in seconds of
// simulated flight, wind in ft/s.
namespace loop {

// Pitch is the trim's (level flight) unless given.
struct StartAttitude {
    std::optional<double> pitch;
    double bank = 0.0;
    double heading = 0.0;
};

struct AutopilotSetup {
    double heldHeading = 0.0;  // 107
    double gyroOffset = 0.0;   // the caging knob's offset of 84 from the heading
    int32_t rudderSensitivity = 0;
    int32_t aileronSensitivity = 0;
    int32_t elevatorSensitivity = 0;
    int32_t pitchSetting = 0;  // half degrees
    int32_t bankSetting = 0;   // half degrees
    std::optional<double> engageTime;     // a click on ON; never engaged if empty
    std::optional<double> disengageTime;  // a click on OFF
};

// The attitude set at a moment, the rates and velocities in body axes kept;
// angles not given stay as they are.
struct Upset {
    double time = 0.0;
    std::optional<double> pitch;
    std::optional<double> bank;
    std::optional<double> heading;
};

// A one-minus-cosine gust of wind: it rises from nothing to its peak at
// half its duration and is gone at the end.
struct Gust {
    double time = 0.0;
    double duration = 1.0;
    double north = 0.0;
    double east = 0.0;
    double up = 0.0;  // peak wind, ft/s
};

// The suction (353) and the four engine values (148, 183, 218, 253), from
// a moment on.
struct PanelInputs {
    double time = 0.0;
    double vacuum = 5.0;
    std::array<double, 4> engines{2100.0, 0.0, 0.0, 0.0};
};

// What a pilot does at a moment, on the panel as a pilot would: the held
// heading by the RUD knob's clicks (whole degrees, the short way), the pitch
// and bank settings by the ELE and AIL knobs' clicks, a sensitivity by its
// drum's clicks, the switch's ON or OFF part; suction and engine values as
// the aircraft's own systems change them. Whatever is not given stays.
struct PilotAction {
    double time = 0.0;
    std::optional<double> heldHeading;
    std::optional<int32_t> rudderSensitivity;
    std::optional<int32_t> aileronSensitivity;
    std::optional<int32_t> elevatorSensitivity;
    std::optional<int32_t> pitchSetting;  // half degrees
    std::optional<int32_t> bankSetting;   // half degrees
    std::optional<bool> engage;           // true: ON, false: OFF
    std::optional<double> vacuum;
    std::optional<std::array<double, 4>> engines;
};

enum class Channel { heading, pitch, bank };

// A test signal added to what a channel's servo sends, in its units (16384
// is the whole travel), before the surfaces take it: a doublet (the
// amplitude for the first half of the duration, minus it for the second) or
// a sweep (a sine whose frequency rises geometrically from one figure to
// the other over the duration).
struct CommandInjection {
    enum class Shape { doublet, sweep };
    double time = 0.0;
    Shape shape = Shape::doublet;
    Channel channel = Channel::pitch;
    double amplitude = 0.0;
    double duration = 1.0;       // s
    double fromFrequency = 0.1;  // Hz, sweeps only
    double toFrequency = 2.0;
};

// The aircraft flown, where it differs from the light aircraft at cruise:
// to fly the published spread of the class, or another aircraft whole (an
// aircraft file), with its own cruise.
struct AircraftVariant {
    std::optional<double> pitchStiffness;  // Cm alpha, per radian
    std::optional<double> rollDamping;     // Cl p
    std::optional<double> airspeed;        // knots, true, the trim's
    std::optional<flight::AircraftFigures> figures;  // in place of the light aircraft's
    std::optional<double> altitude;          // ft, the trim's
};

// The intensity is the level's at cruise altitude when a level is given.
struct TurbulenceSetup {
    uint64_t seed = 0;
    double intensity = 0.0;      // ft/s, standard deviation of each component
    double scaleLength = flight::DrydenScaleLength;  // ft
    std::optional<flight::DrydenLevel> level;
};

struct Scenario {
    double duration = 60.0;
    double panelRate = 18.0;  // panel updates per second, 5 to 120, besides the 55 ms timer
    StartAttitude start;
    AutopilotSetup autopilot;
    std::vector<Upset> upsets;        // in time order
    std::vector<Gust> gusts;
    std::vector<PanelInputs> inputs;  // in time order; before the first (or without any): the defaults above
    std::optional<TurbulenceSetup> turbulence;
    AircraftVariant aircraft;
    std::vector<PilotAction> actions;            // in time order
    std::vector<CommandInjection> injections;
};

}  // namespace loop
