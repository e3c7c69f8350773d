#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loop/AircraftFile.h"
#include "loop/Estimate.h"
#include "loop/LoopMargins.h"
#include "loop/ResponseMetrics.h"
#include "loop/Yardstick.h"

namespace loop {

// One drum at one setting, the other two where they are held (0 unless
// asked): its channel's margins (the
// linearised loop's, crossovers narrowed by bisection) judged against the
// yardstick, as they are and with a frame of delay more, its axis's recovery from the tuning upset, and its axis's RMS
// error in moderate turbulence over the seeds flown.
struct DrumAssessment {
    Channel channel = Channel::pitch;
    int sensitivity = 0;
    Margins margins;
    double peakSensitivity = 0.0;
    Judgement judgement;
    // The same loop with one more 55 ms frame of delay, as a host that runs
    // the timer late or updates the panel slowly gives it.
    Judgement judgementLate;
    std::optional<double> settling;  // s, within 1 degree
    double overshoot = 0.0;          // degrees
    std::optional<Oscillation> oscillation;
    Estimate turbulenceRms;          // degrees
    // On, passes the yardstick with a frame of delay to spare, settles and
    // does not keep swinging.
    bool Acceptable() const {
        return sensitivity > -24 && judgement.passes && judgementLate.passes && settling && !oscillation;
    }
};

struct AdvisorOptions {
    std::vector<int> sensitivities;  // the settings mapped, each drum alike
    // Where the other two drums stay while one is mapped: heading (rudder),
    // pitch (elevator), bank (aileron).
    int held[3] = {0, 0, 0};
    size_t seeds = 8;                // turbulence flights a setting
    double seconds = 300.0;          // each turbulence flight's length
    unsigned jobs = 1;
    bool progress = false;           // lines on stderr
};

struct DrumAdvice {
    Channel channel = Channel::pitch;
    std::optional<int> setting;  // empty if no setting mapped is acceptable
    std::string reason;
};

struct TuningAdvice {
    std::vector<DrumAssessment> map;  // channel by channel, settings in order
    DrumAdvice drums[3];              // heading (rudder drum), pitch (elevator), bank (aileron)
    // The three recommended settings together: each loop's margins with the
    // other two closed at theirs.
    std::vector<DrumAssessment> together;
};

std::optional<TuningAdvice> AdviseTuning(const AircraftDescription& aircraft, const AdvisorOptions& options,
                                         std::string* error);

// The recommendation for one drum from its map: among the acceptable
// settings the one with the least turbulence error, then the softest whose
// error cannot be told from that one's within the two intervals (more
// margin at no measurable cost).
DrumAdvice Recommended(Channel channel, const std::vector<DrumAssessment>& settings);

const char* DrumName(Channel channel);

}  // namespace loop
