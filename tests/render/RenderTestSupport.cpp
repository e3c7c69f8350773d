/*
 * Helpers shared by the render tests. RenderChecked renders a panel host and fails the test on any
 * reported drawing problem, while PixelsWhere, ChangedPixels and Describe find and summarise
 * pixels in the resulting canvases, with IsLight and BitmapShows as per-pixel tests for those
 * searches. The two fixtures put a gauge into a known state before rendering: DraveloRender places
 * the aircraft and steps the station selector, and AutopilotRender installs the host when needed,
 * writes the settings block and variables, updates, then renders.
 */
#include "tests/render/RenderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "winshim/ShimControl.h"

Canvas RenderChecked(const PanelHost& host, const RenderOptions& options) {
    RenderResult rendered = RenderPanel(host, options);
    // The expectation is non-fatal, so the canvas is still returned and later pixel checks still
    // run after problems are reported.
    EXPECT_TRUE(rendered.problems.empty()) << "drawing problems:\n" << JoinLines(rendered.problems);
    return std::move(rendered.canvas);
}

RenderOptions OnlyElement(int index) {
    // The options carry a filter predicate; index is captured by value so it stays valid after
    // this function returns.
    return {[index](const ElementState& element) { return element.index == index; }};
}

bool IsLight(uint32_t pixel) {
    // Light means fully opaque, every channel at least 128, and a channel spread under 48 so
    // tinted colours are excluded: 0xFFC8C8B4 has a minimum of 180 and a spread of 20, so it
    // counts, while 0xFFFF8080 passes the minimum but fails on its spread of 127.
    return AlphaOf(pixel) == 255 && std::min({RedOf(pixel), GreenOf(pixel), BlueOf(pixel)}) >= 128 &&
           std::max({RedOf(pixel), GreenOf(pixel), BlueOf(pixel)}) - std::min({RedOf(pixel), GreenOf(pixel), BlueOf(pixel)}) < 48;
}

std::vector<PixelPoint> PixelsWhere(const Canvas& canvas, const std::function<bool(int x, int y)>& test) {
    std::vector<PixelPoint> pixels;
    // Row-major scan, so the result runs top to bottom and then left to right, and the pixels that
    // Describe lists first are the topmost ones.
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (test(x, y)) {
                pixels.push_back({x, y});
            }
        }
    }
    return pixels;
}

std::vector<PixelPoint> ChangedPixels(const Canvas& before, const Canvas& after) {
    // These size checks are non-fatal; the scan below always uses the dimensions of after.
    EXPECT_EQ(before.Width(), after.Width());
    EXPECT_EQ(before.Height(), after.Height());
    return PixelsWhere(after, [&](int x, int y) { return before.Pixel(x, y) != after.Pixel(x, y); });
}

std::string Describe(const std::vector<PixelPoint>& pixels) {
    if (pixels.empty()) {
        return "none";
    }
    // The bounding box is seeded from the first pixel, which is why the empty case has to return
    // first.
    int left = pixels[0].x, right = left, top = pixels[0].y, bottom = top;
    std::string first;
    for (size_t i = 0; i < pixels.size(); ++i) {
        left = std::min(left, pixels[i].x);
        right = std::max(right, pixels[i].x);
        top = std::min(top, pixels[i].y);
        bottom = std::max(bottom, pixels[i].y);
        // Only five coordinates are listed, but the box covers every pixel: (3,4) and (7,2) give
        // "2 pixels, first (3,4) (7,2), within (3,2)-(7,4)".
        if (i < 5) {
            first += " (" + std::to_string(pixels[i].x) + "," + std::to_string(pixels[i].y) + ")";
        }
    }
    return std::to_string(pixels.size()) + " pixels, first" + first + ", within (" + std::to_string(left) + "," +
           std::to_string(top) + ")-(" + std::to_string(right) + "," + std::to_string(bottom) + ")";
}

bool BitmapShows(const LoadedBitmap& bitmap, PixelPoint at, int x, int y, int64_t rgb) {
    const int bx = x - at.x;
    const int by = y - at.y;
    if (bx < 0 || by < 0 || bx >= bitmap.width || by >= bitmap.height) {
        return false;
    }
    // Only the low 24 bits are compared, so alpha is ignored; the pixels are stored row by row,
    // width entries per row.
    const uint32_t pixel = bitmap.pixels[by * bitmap.width + bx] & 0xFFFFFF;
    // With the default of -1, 0x000001 counts as shown and only 0x000000 does not.
    return rgb < 0 ? pixel != 0 : pixel == static_cast<uint32_t>(rgb);
}

void DraveloRender::SeeStationsAt(double bearingDegrees) {
    // Latitude units per arc-minute, and aircraft longitude units (1/2^48 of
    // a turn) per arc-minute; so close to the equator the cosine is ~1.
    constexpr double LatitudeUnits = 60 * 30.8695987654321;
    constexpr double LongitudeUnits = 281474976710656.0 / 21600;
    constexpr double Distance = 100;
    const double radians = bearingDegrees * std::numbers::pi / 180;
    // The aircraft is set on the opposite side so the stations lie at the bearing: 90 degrees
    // gives latitude 0 and longitude -100 arc-minutes, which puts the stations due east.
    host.SetVariable(AircraftLatitudeToken, -Distance * std::cos(radians) * LatitudeUnits);
    host.SetVariable(AircraftLongitudeToken, -Distance * std::sin(radians) * LongitudeUnits);
}

double DraveloRender::ArrowAngle() const {
    // The raw value of the arrow element's third source is what the tests read as the angle.
    return host.Elements().at(ArrowIndex).sources.at(2).raw;
}

void DraveloRender::SelectStation(int number) {
    // Station 1 is the starting point, so reaching station n takes n-1 clicks near the right edge
    // of the number box; a number of 1 or less makes no clicks.
    for (int i = 1; i < number; ++i) {
        host.Click(NumberBox.x + NumberBox.width - 10, NumberBox.y + NumberBox.height / 2);
    }
    host.TakeKeyEvents();
}

Canvas AutopilotRender::RenderWith(const autopilot::Settings& settings,
                                   const std::vector<std::pair<int32_t, double>>& variables,
                                   const RenderOptions& options) {
    // Installation happens once, so several renders in one test reuse the same host.
    if (!host.MouseListRegistered()) {
        host.Install();
    }
    // The block and the variables are both written before Update, so the update sees them
    // together.
    Block() = settings;
    for (const auto& [token, value] : variables) {
        host.SetVariable(token, value);
    }
    host.Update();
    host.TakeKeyEvents();
    return RenderChecked(host, options);
}
