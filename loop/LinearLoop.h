#pragma once

#include <Eigen/Core>
#include <span>
#include <vector>

#include "flight/AircraftFigures.h"
#include "flight/Trim.h"
#include "loop/LoopMargins.h"
#include "loop/Scenario.h"

namespace loop {

// The closed loop at small errors as one linear system: the aircraft
// linearised about its trim; each channel's command moving its surface by
// the mean of its two sides' travel (a sine about the trim sees both); the
// servo law inside its clamps as the autopilot computes it (heading and bank
// proportional, pitch proportional and integral), each scaled by its
// sensitivity, the suction and the engine; and a dead time for a law run on
// sampled readings.
struct LinearLoopSetup {
    int32_t rudderSensitivity = 0;
    int32_t aileronSensitivity = 0;
    int32_t elevatorSensitivity = 0;
    int32_t pitchSetting = 0;  // half degrees
    double vacuum = 5.0;
    double engine = 2100.0;  // the largest engine value
    double deadTime = 0.0;   // s
};

// The dead time of the loop as the closed-loop bench runs it: the law runs
// at each panel update and each timer tick, two 55 ms clocks drifting
// through each other, so a command is held on average a third of 55 ms past
// its reading (half of each interval, the intervals' squares averaged). A
// run reads the model step that ends at or after it, and its command acts
// from that step on: the two cancel.
double BenchDeadTime();

// The open loop broken at one channel's command (the other two closed), as
// MeasureOpenLoop measures it, at each frequency (rad/s).
std::vector<FrequencyPoint> LinearOpenLoop(const flight::AircraftFigures& aircraft, const flight::Trim& trim,
                                           const LinearLoopSetup& setup, Channel channel,
                                           std::span<const double> frequencies);

// The three loops broken at once, at every channel's command (heading,
// pitch, bank), at each frequency (rad/s): L with negative feedback's sign,
// the closed loop's sensitivity (I + L)^-1.
std::vector<Eigen::Matrix3cd> LinearLoopMatrices(const flight::AircraftFigures& aircraft, const flight::Trim& trim,
                                                 const LinearLoopSetup& setup, std::span<const double> frequencies);

}  // namespace loop
