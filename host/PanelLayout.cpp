#include "host/PanelLayout.h"

#include <cmath>

PanelScale WindowScale(const PanelWindowConfig& window, PixelSize pixels) {
    if (!window.sizeMm || pixels.width <= 0 || pixels.height <= 0) {
        return {};
    }
    return {pixels.width / window.sizeMm->width, pixels.height / window.sizeMm->height};
}

PanelBox GaugeBox(const PanelGaugeLine& gauge, PixelSize face) {
    PanelBox box{gauge.x, gauge.y, static_cast<double>(face.width), static_cast<double>(face.height)};
    if (gauge.width && gauge.height) {
        box.width = *gauge.width;
        box.height = *gauge.height;
    } else if (gauge.width) {
        box.width = *gauge.width;
        box.height = face.width > 0 ? *gauge.width * face.height / face.width : *gauge.width;
    }
    return box;
}

PanelBox InPixels(const PanelBox& units, PanelScale scale) {
    return {units.x * scale.x, units.y * scale.y, units.width * scale.x, units.height * scale.y};
}

PixelPoint FacePixel(const PanelBox& units, PixelSize face, double x, double y) {
    const double across = std::floor((x - units.x) * face.width / units.width);
    const double down = std::floor((y - units.y) * face.height / units.height);
    return {static_cast<int32_t>(across), static_cast<int32_t>(down)};
}

PanelPoint PanelPointOf(const PanelBox& units, PixelSize face, PixelPoint pixel) {
    return {units.x + (pixel.x + 0.5) * units.width / face.width, units.y + (pixel.y + 0.5) * units.height / face.height};
}
