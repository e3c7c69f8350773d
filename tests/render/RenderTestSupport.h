#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/PanelServices.h"
#include "host/Bitmaps.h"
#include "host/render/PanelRenderer.h"
#include "tests/autopilot/AutopilotFixture.h"
#include "tests/support/GaugeFixture.h"

// What the render tests share: renders that must draw without problems,
// pixel tests, and a fixture per gauge.

// The face as the host shows it now; any drawing problem fails the test.
Canvas RenderChecked(const PanelHost& host, const RenderOptions& options = {});

// Draws only the element at this index in drawing order.
RenderOptions OnlyElement(int index);

inline int RedOf(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
inline int GreenOf(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
inline int BlueOf(uint32_t pixel) { return pixel & 0xFF; }
inline int AlphaOf(uint32_t pixel) { return pixel >> 24; }

// Opaque light grey to white: the arrow, the bars, the needles.
bool IsLight(uint32_t pixel);

// The pixels for which test holds.
std::vector<PixelPoint> PixelsWhere(const Canvas& canvas, const std::function<bool(int x, int y)>& test);
// The pixels where two renders of one size differ.
std::vector<PixelPoint> ChangedPixels(const Canvas& before, const Canvas& after);
// "none", or how many, the first few and the box around them.
std::string Describe(const std::vector<PixelPoint>& pixels);

// Where a bitmap placed with its top-left corner at `at` has the colour
// `rgb` (0xRRGGBB), or any colour but pure black when rgb is negative.
bool BitmapShows(const LoadedBitmap& bitmap, PixelPoint at, int x, int y, int64_t rgb = -1);
constexpr int64_t WindowMarker = 0x010101;

class DraveloRender : public GaugeFixture {
protected:
    DraveloRender() : GaugeFixture("dravelo") {}

    static constexpr int ArrowIndex = 1;
    static constexpr int NumberIndex = 2;
    static constexpr double CentreX = 150;  // the turning centre of the arrow
    static constexpr double CentreY = 151;
    static constexpr PixelBox NumberBox{13, 250, 56, 48};

    // The aircraft placed so that the stations (all at latitude 0,
    // longitude 0) lie at this bearing from it, 100 arc-minutes away.
    void SeeStationsAt(double bearingDegrees);
    // The arrow angle that RelativeBearing returned at the last update.
    double ArrowAngle() const;
    // Steps the station selector forward to this station number.
    void SelectStation(int number);
};

class AutopilotRender : public AutopilotFixture {
protected:
    // The face after an update with these settings in the block and these
    // variables.
    Canvas RenderWith(const autopilot::Settings& settings, const std::vector<std::pair<int32_t, double>>& variables,
                      const RenderOptions& options = {});
};
