#pragma once

#include <string>
#include <vector>

#include "flight/Trim.h"
#include "loop/PanelMeaning.h"

namespace loop {

// One moment of a closed-loop flight. Angles in degrees as the panel shows
// them; the setpoints are where the loop's equilibrium lies (minus the
// integer half of the pitch setting, the integer half of the bank setting,
// the held heading 107).
struct FlightSample {
    double time = 0.0;  // s
    double pitch = 0.0;
    double bank = 0.0;
    double heading = 0.0;  // the gyro heading, 84
    double pitchSetpoint = 0.0;
    double bankSetpoint = 0.0;
    double heldHeading = 0.0;
    ChannelCommands commands;
    flight::Surfaces surfaces;      // degrees, the model's signs
    double altitude = 0.0;  // ft
    double airspeed = 0.0;  // knots, true
    bool engaged = false;   // 103 exactly 1
    double vacuum = 0.0;    // 353
    double alpha = 0.0;     // degrees, angle of attack in the air (wind included)
    double beta = 0.0;      // degrees, sideslip, positive with the air from the right
    double rollRate = 0.0;  // degrees/s, body axes: right wing down, nose up, nose right
    double pitchRate = 0.0;
    double yawRate = 0.0;
    double verticalSpeed = 0.0;  // ft/min, up
    ChannelCommands injected;    // the test signals added to each channel's command
    std::string events;          // what happened at this step, ';' between
};

struct FlightRecord {
    flight::Trim trim;                          // where the flight started from
    double responseFrom = 0.0;          // s: the engagement or the last upset, whichever came later
    std::vector<FlightSample> samples;  // one a model step, from time 0
};

}  // namespace loop
