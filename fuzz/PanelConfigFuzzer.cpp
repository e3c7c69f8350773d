#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzInvariant.h"
#include "host/PanelConfig.h"

// The panel configuration reader on any bytes: a bounded number of warnings,
// each one short line without control bytes, and every number it takes
// finite and within the panel's range.

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        BrokenInvariant("panel.cfg reader", what);
    }
}

bool InRange(double value) {
    return std::isfinite(value) && std::fabs(value) <= MaximumPanelUnits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PanelConfig config =
        ParsePanelConfig(std::string_view(reinterpret_cast<const char*>(data), size), "panel.cfg");
    Check(config.warnings.size() <= MostPanelWarnings + 1, "more warnings than the bound");
    for (const std::string& warning : config.warnings) {
        Check(warning.size() <= 400, "a warning longer than 400 bytes");
        for (const char c : warning) {
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control byte in a warning");
        }
    }
    for (const PanelWindowConfig& window : config.windows) {
        Check(window.number >= 0 && window.number <= MaximumPanelNumber, "a window number out of range");
        if (window.sizeMm) {
            Check(InRange(window.sizeMm->width) && window.sizeMm->width > 0.0, "a window width out of range");
            Check(InRange(window.sizeMm->height) && window.sizeMm->height > 0.0, "a window height out of range");
        }
        Check(InRange(window.sizeRatio) && window.sizeRatio > 0.0, "a size ratio out of range");
        for (const PanelGaugeLine& gauge : window.gauges) {
            Check(gauge.number >= 0 && gauge.number <= MaximumPanelNumber, "a gauge number out of range");
            Check(!gauge.file.empty(), "a gauge line without its file");
            Check(InRange(gauge.x) && InRange(gauge.y), "a gauge position out of range");
            Check(!gauge.width || (InRange(*gauge.width) && *gauge.width > 0.0), "a gauge width out of range");
            Check(!gauge.height || (InRange(*gauge.height) && *gauge.height > 0.0), "a gauge height out of range");
        }
    }
    return 0;
}
