/*
 * Compares a canvas with a PNG reference under RENDER_SNAPSHOT_DIR, or rewrites that reference
 * when UPDATE_RENDER_SNAPSHOTS is set. A reference that is unreadable or of a different size fails
 * at once after saving the render. Otherwise each pixel's largest channel gap decides whether it
 * matches, and a diff canvas is built in the same pass. A passing run deletes stale actual and
 * diff files, so those files exist only after a failure.
 */
#include "tests/render/SnapshotCompare.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/render/PngWriter.h"

namespace {

std::string SnapshotPath(const std::string& name, const std::string& suffix) {
    return std::string(RENDER_SNAPSHOT_DIR) + "/" + name + suffix;
}

bool Updating() {
    const char* update = std::getenv("UPDATE_RENDER_SNAPSHOTS");
    // Only the exact value "1" turns updating on; "true" or "yes" do not.
    return update != nullptr && std::strcmp(update, "1") == 0;
}

int ChannelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    // All four bytes count, alpha included: 0xFF102030 against 0xFF10202A gives a gap of 6, within
    // the tolerance of 8.
    for (int shift = 0; shift < 32; shift += 8) {
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return gap;
}

void SetPixel(Canvas& canvas, int x, int y, uint32_t opaque) {
    unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    // Writes straight into cairo's pixel memory; rows are stride bytes apart, which can be more
    // than four times the width, and cairo must be told afterwards through
    // cairo_surface_mark_dirty.
    reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(canvas.Surface()))[x] = opaque;
}

}  // namespace

testing::AssertionResult MatchesSnapshot(const Canvas& canvas, const std::string& name) {
    const std::string reference = SnapshotPath(name, ".png");
    const std::string actualPath = SnapshotPath(name, ".actual.png");
    const std::string diffPath = SnapshotPath(name, ".diff.png");
    std::string error;
    if (Updating()) {
        if (!WritePng(canvas, reference, &error)) {
            return testing::AssertionFailure() << error;
        }
        // The result of remove is ignored, since these files are usually absent.
        std::remove(actualPath.c_str());
        std::remove(diffPath.c_str());
        return testing::AssertionSuccess() << "wrote " << reference;
    }
    const Canvas expected = Canvas::ReadPng(reference, &error);
    // A failed read is detected by the zero width it leaves, and the message then shows the read
    // error rather than sizes.
    if (expected.Width() != canvas.Width() || expected.Height() != canvas.Height()) {
        WritePng(canvas, actualPath);
        return testing::AssertionFailure()
               << (expected.Width() == 0 ? error : "the reference is " + std::to_string(expected.Width()) + " x " +
                                                       std::to_string(expected.Height()))
               << "; the render (" << canvas.Width() << " x " << canvas.Height() << ") is in " << actualPath
               << "; tools/refresh-snapshots writes the references";
    }
    Canvas diff(canvas.Width(), canvas.Height());
    int mismatches = 0;
    // The box starts inverted so the first mismatch sets it; right and bottom stay -1 when nothing
    // differs.
    int left = canvas.Width(), top = canvas.Height(), right = -1, bottom = -1, worst = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const uint32_t actual = canvas.Pixel(x, y);
            const int gap = ChannelGap(actual, expected.Pixel(x, y));
            // Mismatched pixels keep this opaque magenta.
            uint32_t shown = 0xFFFF00FF;
            if (gap <= SnapshotTolerance) {
                // Matching pixels become grey at a third of their mean brightness, so the magenta
                // stands out: white gives 765 / 9 = 85.
                const uint32_t grey = (((actual >> 16) & 0xFF) + ((actual >> 8) & 0xFF) + (actual & 0xFF)) / 9;
                shown = 0xFF000000 | grey << 16 | grey << 8 | grey;
            } else {
                ++mismatches;
                worst = std::max(worst, gap);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            SetPixel(diff, x, y, shown);
        }
    }
    if (mismatches == 0) {
        std::remove(actualPath.c_str());
        std::remove(diffPath.c_str());
        return testing::AssertionSuccess();
    }
    // Required because SetPixel bypassed cairo; WritePng then reads the updated data.
    cairo_surface_mark_dirty(diff.Surface());
    WritePng(canvas, actualPath);
    WritePng(diff, diffPath);
    return testing::AssertionFailure() << mismatches << " pixels differ from " << reference << " by more than "
                                       << SnapshotTolerance << " (at most " << worst << "), within (" << left << ","
                                       << top << ")-(" << right << "," << bottom << "); the render is in " << actualPath
                                       << " and the differences in " << diffPath
                                       << "; after a deliberate change, tools/refresh-snapshots rewrites the references";
}
