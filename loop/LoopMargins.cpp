#include "loop/LoopMargins.h"

#include <cmath>
#include <numbers>

#include "loop/ClosedLoop.h"

namespace loop {

using namespace flight;

namespace {

// The phase unwrapped from the lowest frequency up, in degrees.
std::vector<double> UnwrappedPhase(std::span<const FrequencyPoint> answer) {
    std::vector<double> phase;
    for (const FrequencyPoint& point : answer) {
        double degrees = std::arg(point.loop) * 180.0 / std::numbers::pi;
        if (!phase.empty()) {
            degrees += 360.0 * std::round((phase.back() - degrees) / 360.0);
        }
        phase.push_back(degrees);
    }
    return phase;
}

// Where a figure crosses a level between two points, on a logarithmic
// frequency axis: the share of the way from the first.
double Crossing(double before, double after, double level) {
    return (level - before) / (after - before);
}

double Between(double lower, double upper, double share) {
    return lower * std::pow(upper / lower, share);
}

int32_t ChannelValue(const ChannelCommands& commands, Channel channel) {
    switch (channel) {
        case Channel::heading:
            return commands.heading;
        case Channel::pitch:
            return commands.pitch;
        case Channel::bank:
            return commands.bank;
    }
    return 0;
}

}  // namespace

Margins MarginsOf(std::span<const FrequencyPoint> answer) {
    Margins margins;
    const std::vector<double> phase = UnwrappedPhase(answer);
    for (size_t i = 1; i < answer.size(); ++i) {
        const double w0 = answer[i - 1].frequency, w1 = answer[i].frequency;
        const double g0 = std::log(std::abs(answer[i - 1].loop)), g1 = std::log(std::abs(answer[i].loop));
        if (!margins.gainCrossover && g0 >= 0.0 && g1 < 0.0) {
            const double share = Crossing(g0, g1, 0.0);
            margins.gainCrossover = Between(w0, w1, share);
            margins.phaseMargin = 180.0 + phase[i - 1] + share * (phase[i] - phase[i - 1]);
            margins.delayMargin = *margins.phaseMargin * std::numbers::pi / 180.0 / *margins.gainCrossover;
        }
        if (!margins.phaseCrossover && phase[i - 1] > -180.0 && phase[i] <= -180.0) {
            const double share = Crossing(phase[i - 1], phase[i], -180.0);
            margins.phaseCrossover = Between(w0, w1, share);
            margins.gainMargin = 1.0 / std::exp(g0 + share * (g1 - g0));
        }
    }
    return margins;
}

Scenario MarginsFlight(int32_t sensitivity) {
    Scenario base;
    base.duration = 5.0;
    base.start.heading = 90.0;
    base.autopilot.heldHeading = 90.0;
    base.autopilot.engageTime = 1.0;
    base.autopilot.rudderSensitivity = sensitivity;
    base.autopilot.aileronSensitivity = sensitivity;
    base.autopilot.elevatorSensitivity = sensitivity;
    return base;
}

std::vector<double> MarginsFrequencies() {
    std::vector<double> frequencies;
    for (int i = 0; i <= 31; ++i) {
        frequencies.push_back(0.01 * std::pow(10.0, i / 12.0));
    }
    return frequencies;
}

namespace {

std::optional<std::complex<double>> MeasureAtHertz(const Scenario& base, Channel channel, double hertz,
                                                   double amplitude, std::string* error) {
    const double cycle = 1.0 / hertz;
    const double settle = std::max(2.0 * cycle, 10.0);
    const int cycles = std::max(4, static_cast<int>(std::ceil(20.0 / cycle)));
    Scenario scenario = base;
    const double start = scenario.duration;
    scenario.duration = start + settle + cycles * cycle;
    scenario.injections.push_back({.time = start,
                                   .shape = CommandInjection::Shape::sweep,
                                   .channel = channel,
                                   .amplitude = amplitude,
                                   .duration = settle + cycles * cycle + 1.0,
                                   .fromFrequency = hertz,
                                   .toFrequency = hertz});
    const std::optional<FlightRecord> record = Fly(scenario, error);
    if (!record) {
        return std::nullopt;
    }
    // Each one's component at the frequency over whole cycles.
    std::complex<double> sent, commanded;
    const double from = start + settle, to = scenario.duration;
    for (const FlightSample& s : record->samples) {
        if (s.time < from || s.time >= to - 1e-9) {
            continue;
        }
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi * hertz * s.time);
        const double servo = ChannelValue(s.commands, channel);
        sent += servo * turn;
        commanded += (servo + ChannelValue(s.injected, channel)) * turn;
    }
    return -sent / commanded;
}

}  // namespace

std::optional<std::complex<double>> MeasureAt(const Scenario& base, Channel channel, double frequency,
                                              double amplitude, std::string* error) {
    return MeasureAtHertz(base, channel, frequency / (2.0 * std::numbers::pi), amplitude, error);
}

std::optional<std::vector<FrequencyPoint>> MeasureOpenLoop(const Scenario& base, Channel channel,
                                                           std::span<const double> frequencies, double amplitude,
                                                           std::string* error) {
    std::vector<FrequencyPoint> answer;
    for (const double hertz : frequencies) {
        const std::optional<std::complex<double>> loop = MeasureAtHertz(base, channel, hertz, amplitude, error);
        if (!loop) {
            return std::nullopt;
        }
        answer.push_back({.frequency = 2.0 * std::numbers::pi * hertz, .loop = *loop});
    }
    return answer;
}

}  // namespace loop
