#include "loop/RefinedMargins.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace loop {

using namespace flight;

namespace {


double Degrees(std::complex<double> value) {
    return std::arg(value) * 180.0 / std::numbers::pi;
}

// The phase turned by whole turns to lie nearest the one given.
double NearestTurn(double degrees, double near) {
    return degrees + 360.0 * std::round((near - degrees) / 360.0);
}

struct Point {
    double frequency;
    std::complex<double> loop;
    double phase;  // degrees, unwrapped
};

// Narrows [low, high] while `below` tells on which side of the crossing a
// point lies; the phase of each new point unwrapped next to the low end's.
std::optional<std::pair<Point, Point>> Bisected(Point low, Point high, const LoopAnswer& answer, double tolerance,
                                                const std::function<bool(const Point&)>& beforeCrossing) {
    while (high.frequency / low.frequency > 1.0 + tolerance) {
        const double middle = std::sqrt(low.frequency * high.frequency);
        const std::optional<std::complex<double>> loop = answer(middle);
        if (!loop) {
            return std::nullopt;
        }
        const Point point{middle, *loop, NearestTurn(Degrees(*loop), low.phase)};
        (beforeCrossing(point) ? low : high) = point;
    }
    return std::pair{low, high};
}

double Share(double before, double after, double level) {
    return (level - before) / (after - before);
}

double Between(double lower, double upper, double share) {
    return lower * std::pow(upper / lower, share);
}

double Sensitivity(std::complex<double> loop) {
    return 1.0 / std::abs(1.0 + loop);
}

}  // namespace

std::optional<RefinedMargins> Refined(std::span<const FrequencyPoint> grid, const LoopAnswer& answer,
                                      double tolerance) {
    std::vector<Point> points;
    for (const FrequencyPoint& p : grid) {
        const double phase = points.empty() ? Degrees(p.loop) : NearestTurn(Degrees(p.loop), points.back().phase);
        points.push_back({p.frequency, p.loop, phase});
    }
    RefinedMargins refined;
    Margins& m = refined.margins;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point &a = points[i - 1], &b = points[i];
        if (!m.gainCrossover && std::abs(a.loop) >= 1.0 && std::abs(b.loop) < 1.0) {
            const auto bracket =
                Bisected(a, b, answer, tolerance, [](const Point& p) { return std::abs(p.loop) >= 1.0; });
            if (!bracket) {
                return std::nullopt;
            }
            const auto& [low, high] = *bracket;
            const double share = Share(std::log(std::abs(low.loop)), std::log(std::abs(high.loop)), 0.0);
            m.gainCrossover = Between(low.frequency, high.frequency, share);
            // Taken within a turn: an open loop that is unstable alone (a
            // spiral that diverges) starts half a turn round.
            m.phaseMargin = std::remainder(180.0 + low.phase + share * (high.phase - low.phase), 360.0);
            m.delayMargin = *m.phaseMargin * std::numbers::pi / 180.0 / *m.gainCrossover;
        }
        // The first fall through -180 degrees, or through an odd half-turn
        // further round for a phase that starts elsewhere.
        const double level = -180.0 + 360.0 * std::floor((a.phase + 180.0) / 360.0);
        if (!m.phaseCrossover && a.phase > level && b.phase <= level) {
            const auto bracket =
                Bisected(a, b, answer, tolerance, [level](const Point& p) { return p.phase > level; });
            if (!bracket) {
                return std::nullopt;
            }
            const auto& [low, high] = *bracket;
            const double share = Share(low.phase, high.phase, level);
            m.phaseCrossover = Between(low.frequency, high.frequency, share);
            const double logGain =
                std::log(std::abs(low.loop)) + share * (std::log(std::abs(high.loop)) - std::log(std::abs(low.loop)));
            m.gainMargin = 1.0 / std::exp(logGain);
        }
    }
    size_t peak = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (Sensitivity(points[i].loop) > Sensitivity(points[peak].loop)) {
            peak = i;
        }
    }
    refined.peakSensitivity = points.empty() ? 0.0 : Sensitivity(points[peak].loop);
    refined.peakFrequency = points.empty() ? 0.0 : points[peak].frequency;
    if (peak == 0 || peak + 1 >= points.size()) {
        return refined;
    }
    // Golden section on the logarithm of the frequency between the peak's neighbours.
    constexpr double Golden = 0.6180339887498949;
    // The peak is flat: a per cent of frequency moves it by far less.
    constexpr double PeakTolerance = 0.01;
    double low = std::log(points[peak - 1].frequency), high = std::log(points[peak + 1].frequency);
    while (high - low > PeakTolerance) {
        const double left = high - Golden * (high - low), right = low + Golden * (high - low);
        const auto atLeft = answer(std::exp(left)), atRight = answer(std::exp(right));
        if (!atLeft || !atRight) {
            return std::nullopt;
        }
        const double sLeft = Sensitivity(*atLeft), sRight = Sensitivity(*atRight);
        for (const auto& [s, w] : {std::pair{sLeft, left}, std::pair{sRight, right}}) {
            if (s > refined.peakSensitivity) {
                refined.peakSensitivity = s;
                refined.peakFrequency = std::exp(w);
            }
        }
        (sLeft > sRight ? high : low) = sLeft > sRight ? right : left;
    }
    return refined;
}

LoopAnswer Delayed(const LoopAnswer& answer, double seconds) {
    return [answer, seconds](double frequency) -> std::optional<std::complex<double>> {
        const std::optional<std::complex<double>> loop = answer(frequency);
        if (!loop) {
            return std::nullopt;
        }
        return *loop * std::polar(1.0, -frequency * seconds);
    };
}

}  // namespace loop
