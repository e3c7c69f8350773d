#include "loop/TuningAdvisor.h"

#include <cmath>
#include <numbers>
#include <cstdio>

#include "flight/Trim.h"
#include "loop/ClosedLoop.h"
#include "loop/LinearLoop.h"
#include "loop/ProcessPool.h"
#include "loop/RefinedMargins.h"
#include "loop/SeedSweep.h"

namespace loop {

using namespace flight;

namespace {

constexpr Channel Channels[3] = {Channel::heading, Channel::pitch, Channel::bank};

int32_t& DrumOf(AutopilotSetup& setup, Channel channel) {
    return channel == Channel::heading ? setup.rudderSensitivity
           : channel == Channel::pitch ? setup.elevatorSensitivity
                                       : setup.aileronSensitivity;
}

AutopilotSetup Drums(int heading, int pitch, int bank) {
    AutopilotSetup setup;
    setup.heldHeading = 90.0;
    setup.engageTime = 2.0;
    setup.rudderSensitivity = heading;
    setup.elevatorSensitivity = pitch;
    setup.aileronSensitivity = bank;
    return setup;
}

AutopilotSetup OneDrum(Channel channel, int sensitivity, const int held[3]) {
    AutopilotSetup setup = Drums(held[0], held[1], held[2]);
    DrumOf(setup, channel) = sensitivity;
    return setup;
}

// The tuning table's upset: 10 degrees nose up, 30 left wing down, 5 off
// the held heading, ten seconds into a two-minute flight.
Scenario UpsetFlight(const AircraftDescription& aircraft, const AutopilotSetup& setup) {
    Scenario scenario;
    scenario.duration = 120.0;
    scenario.start.heading = 90.0;
    scenario.autopilot = setup;
    scenario.upsets = {{.time = 10.0, .pitch = 10.0, .bank = 30.0, .heading = 95.0}};
    return FlownBy(scenario, aircraft);
}

Scenario TurbulenceFlight(const AircraftDescription& aircraft, const AutopilotSetup& setup, double seconds) {
    Scenario scenario;
    scenario.duration = seconds;
    scenario.start.heading = 90.0;
    scenario.autopilot = setup;
    scenario.autopilot.engageTime = 1.0;
    scenario.turbulence = TurbulenceSetup{.level = DrydenLevel::moderate};
    return FlownBy(scenario, aircraft);
}

const AxisResponse& AxisOf(const FlightResponse& response, Channel channel) {
    return channel == Channel::heading ? response.heading : channel == Channel::pitch ? response.pitch : response.bank;
}

constexpr double Frame = 0.055;  // s, the autopilot's timer

struct LinearMargins {
    Margins margins;
    double peakSensitivity = 0.0;
    Margins late;  // with a frame more of delay
};

LinearMargins MarginsOfLinearLoop(const AircraftDescription& aircraft, const Trim& trim, const AutopilotSetup& setup,
                                  Channel channel) {
    const LinearLoopSetup linear{.rudderSensitivity = setup.rudderSensitivity,
                                 .aileronSensitivity = setup.aileronSensitivity,
                                 .elevatorSensitivity = setup.elevatorSensitivity,
                                 .vacuum = aircraft.suction,
                                 .engine = aircraft.engineValue,
                                 .deadTime = BenchDeadTime()};
    const LoopAnswer answer = [&](double w) -> std::optional<std::complex<double>> {
        const double at[1] = {w};
        return LinearOpenLoop(aircraft.figures, trim, linear, channel, at)[0].loop;
    };
    std::vector<double> radians;
    for (const double hertz : MarginsFrequencies()) {
        radians.push_back(2.0 * std::numbers::pi * hertz);
    }
    const std::vector<FrequencyPoint> grid = LinearOpenLoop(aircraft.figures, trim, linear, channel, radians);
    const std::optional<RefinedMargins> refined = Refined(grid, answer);
    std::vector<FrequencyPoint> lateGrid = grid;
    for (FrequencyPoint& p : lateGrid) {
        p.loop *= std::polar(1.0, -p.frequency * Frame);
    }
    const std::optional<RefinedMargins> late = Refined(lateGrid, Delayed(answer, Frame));
    return {refined->margins, refined->peakSensitivity, late->margins};
}

// One upset flight's recovery of one axis as text, for the worker's pipe.
std::string UpsetRecovery(const Scenario& scenario, Channel channel) {
    std::string error;
    const std::optional<FlightRecord> record = Fly(scenario, &error);
    if (!record) {
        throw std::runtime_error(error);
    }
    const AxisResponse axis = AxisOf(MeasureFlight(*record), channel);
    return NumbersText({axis.settlingTime.value_or(NAN), axis.overshoot,
                        axis.oscillation ? axis.oscillation->period : NAN,
                        axis.oscillation ? axis.oscillation->amplitude : NAN});
}

void TakeRecovery(const std::string& text, DrumAssessment& assessment) {
    const std::vector<double> n = NumbersIn(text);
    if (!std::isnan(n.at(0))) {
        assessment.settling = n[0];
    }
    assessment.overshoot = n.at(1);
    if (!std::isnan(n.at(2))) {
        assessment.oscillation = Oscillation{n[2], n.at(3)};
    }
}

std::string Signed(int sensitivity) {
    return sensitivity == 0 ? "0" : (sensitivity > 0 ? "+" : "") + std::to_string(sensitivity);
}

std::string Why(const DrumAssessment& a) {
    char text[256];
    std::string why = Signed(a.sensitivity) + ": ";
    if (a.sensitivity == -24) {
        return why + "off";
    }
    if (!a.judgement.passes) {
        return why + a.judgement.reason;
    }
    if (!a.judgementLate.passes) {
        return why + "with a frame (55 ms) more delay, " + a.judgementLate.reason;
    }
    if (a.oscillation) {
        std::snprintf(text, sizeof text, "keeps swinging, ±%.1f° every %.1f s", a.oscillation->amplitude,
                      a.oscillation->period);
        return why + text;
    }
    if (!a.settling) {
        return why + "never settles within a degree";
    }
    const auto figure = [&](const std::optional<double>& value, const char* format, const char* none) {
        if (!value) {
            return std::string(none);
        }
        std::snprintf(text, sizeof text, format, *value);
        return std::string(text);
    };
    why += figure(a.margins.phaseMargin, "phase margin %.0f°", "gain below 1 throughout") + ", " +
           figure(a.margins.gainMargin ? std::optional(Decibels(*a.margins.gainMargin)) : std::nullopt,
                  "gain margin %.1f dB", "phase never at -180°");
    std::snprintf(text, sizeof text,
                  ", within the yardstick with a frame of delay to spare, settles in %.1f s, RMS %.2f ± %.2f°",
                  *a.settling, a.turbulenceRms.mean, a.turbulenceRms.halfWidth);
    return why + text;
}

}  // namespace

const char* DrumName(Channel channel) {
    return channel == Channel::heading ? "rudder" : channel == Channel::pitch ? "elevator" : "aileron";
}

DrumAdvice Recommended(Channel channel, const std::vector<DrumAssessment>& settings) {
    DrumAdvice advice{.channel = channel};
    const DrumAssessment* best = nullptr;
    for (const DrumAssessment& a : settings) {
        if (a.channel == channel && a.Acceptable() && (!best || a.turbulenceRms.mean < best->turbulenceRms.mean)) {
            best = &a;
        }
    }
    if (!best) {
        advice.reason = "no setting mapped passes the yardstick and settles";
        return advice;
    }
    const DrumAssessment* chosen = best;
    for (const DrumAssessment& a : settings) {
        if (a.channel == channel && a.Acceptable() && a.sensitivity < chosen->sensitivity &&
            a.turbulenceRms.mean - best->turbulenceRms.mean <
                a.turbulenceRms.halfWidth + best->turbulenceRms.halfWidth) {
            chosen = &a;
        }
    }
    advice.setting = chosen->sensitivity;
    advice.reason = Why(*chosen);
    if (chosen != best) {
        advice.reason += "; as steady in turbulence as " + Signed(best->sensitivity) + " within the intervals, with more margin";
    }
    // What keeps the next firmer setting out.
    for (const DrumAssessment& a : settings) {
        if (a.channel == channel && a.sensitivity > best->sensitivity && !a.Acceptable()) {
            advice.reason += "; " + Why(a);
            break;
        }
    }
    return advice;
}

std::optional<TuningAdvice> AdviseTuning(const AircraftDescription& aircraft, const AdvisorOptions& options,
                                         std::string* error) {
    const std::optional<Trim> trim =
        TrimmedLevel(aircraft.figures, aircraft.altitude, aircraft.airspeed * FeetPerSecondPerKnot);
    if (!trim) {
        *error = "the aircraft cannot be trimmed at its cruise";
        return std::nullopt;
    }
    TuningAdvice advice;
    std::vector<Scenario> upsets, turbulence;
    for (const Channel channel : Channels) {
        for (const int sensitivity : options.sensitivities) {
            DrumAssessment a{.channel = channel, .sensitivity = sensitivity};
            const AutopilotSetup setup = OneDrum(channel, sensitivity, options.held);
            const LinearMargins linear = MarginsOfLinearLoop(aircraft, *trim, setup, channel);
            a.margins = linear.margins;
            a.peakSensitivity = linear.peakSensitivity;
            a.judgement = Judged(a.margins);
            a.judgementLate = Judged(linear.late);
            advice.map.push_back(a);
            upsets.push_back(UpsetFlight(aircraft, setup));
            turbulence.push_back(TurbulenceFlight(aircraft, setup, options.seconds));
        }
    }
    const auto recoveries = RunInProcesses(
        upsets.size(), options.jobs, [&](size_t i) { return UpsetRecovery(upsets[i], advice.map[i].channel); },
        {}, error);
    if (!recoveries) {
        return std::nullopt;
    }
    const auto estimates =
        SweepSeeds(turbulence, options.seeds, options.jobs, options.progress ? "tuning-advisor" : "", error);
    if (!estimates) {
        return std::nullopt;
    }
    for (size_t i = 0; i < advice.map.size(); ++i) {
        DrumAssessment& a = advice.map[i];
        TakeRecovery((*recoveries)[i], a);
        const TurbulenceEstimate& e = (*estimates)[i];
        a.turbulenceRms = a.channel == Channel::heading ? e.headingRms
                          : a.channel == Channel::pitch ? e.pitchRms
                                                        : e.bankRms;
    }
    for (int i = 0; i < 3; ++i) {
        advice.drums[i] = Recommended(Channels[i], advice.map);
    }
    // Each loop judged again with the other two at their recommended
    // settings; a drum whose loop then fails comes down a setting.
    for (int round = 0; round < 8; ++round) {
        AutopilotSetup together = Drums(advice.drums[0].setting.value_or(0), advice.drums[1].setting.value_or(0),
                                        advice.drums[2].setting.value_or(0));
        advice.together.clear();
        bool lowered = false;
        for (int i = 0; i < 3; ++i) {
            DrumAssessment a{.channel = Channels[i], .sensitivity = DrumOf(together, Channels[i])};
            const LinearMargins linear = MarginsOfLinearLoop(aircraft, *trim, together, Channels[i]);
            a.margins = linear.margins;
            a.peakSensitivity = linear.peakSensitivity;
            a.judgement = Judged(a.margins);
            a.judgementLate = Judged(linear.late);
            advice.together.push_back(a);
            std::optional<int>& setting = advice.drums[i].setting;
            if (!(a.judgement.passes && a.judgementLate.passes) && setting) {
                const int was = *setting;
                setting.reset();
                for (const DrumAssessment& m : advice.map) {
                    if (m.channel == Channels[i] && m.Acceptable() && m.sensitivity < was) {
                        setting = m.sensitivity;
                    }
                }
                advice.drums[i].reason += "; lowered from " + Signed(was) + ", where with the others set it has " +
                                          (a.judgement.passes ? "with a frame more delay " + a.judgementLate.reason
                                                              : a.judgement.reason);
                lowered = true;
            }
        }
        if (!lowered) {
            break;
        }
    }
    return advice;
}

}  // namespace loop
