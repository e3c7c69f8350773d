#include "host/render/ElementValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double FarthestOffset = 1e6;

}  // namespace

double ShownValue(const ElementState& element, size_t source) {
    return source < element.sources.size() ? element.sources[source].shown : 0.0;
}

double TurnRadians(double degrees) {
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    return std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
}

double PixelOffset(double value) {
    if (std::isnan(value)) {
        return 0.0;
    }
    return std::clamp(value, -FarthestOffset, FarthestOffset);
}

int WholePixels(double value) {
    return static_cast<int>(std::lround(PixelOffset(value)));
}
