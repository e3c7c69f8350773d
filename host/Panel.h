#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Bitmaps.h"
#include "host/GaugeFiles.h"
#include "host/PanelConfig.h"
#include "host/PanelHost.h"
#include "host/PanelLayout.h"

// A panel configuration made live, as the simulator opens it: one simulator
// (variables and their key-event meanings, the clock and its timers) shared
// by every gauge; each gauge file loaded once, and one gauge installed from
// its header for every gaugeNN line that names it, in window and line order.
// The gauges of one file therefore share the file's statics, as they do in
// the simulator: two autopilots keep one servo timer and one settings block.
// A gauge that cannot be found in the gauge folders becomes a placeholder,
// with one warning. The gauges of a hidden window (visible=0) are looked up
// but neither loaded nor installed until the window is first shown: until
// then nothing of their files has run, and their boxes come from their lines. A stranger's panel is bounded: a window of at most
// MaximumWindowSide pixels a side, and a gauge box of at least 1 and at most
// MaximumWindowSide pixels a side reaching at most MaximumWindowSide pixels
// past the window's edges; a window or gauge line beyond them is left out with
// a warning naming its line.
inline constexpr int32_t MaximumWindowSide = 4096;
// A background file: a window's pixels at 32 bits, and its headers.
inline constexpr size_t MaximumBackgroundBytes = (size_t{64} << 20) + 4096;

struct PanelGauge {
    size_t window = 0;  // index into Windows()
    PanelGaugeLine line;
    PanelHost* host = nullptr;  // null for a placeholder
    bool adopted = false;       // the host is run by its owner, not by the panel
    bool pending = false;       // in a window not yet shown: nothing of it has run
    PixelSize face{0, 0};       // the gauge's own face size in pixels
    PanelBox box;               // in the window's panel units
    std::string label;          // the gauge as its line names it
};

struct PanelWindow {
    PanelWindowConfig config;
    PixelSize pixels{0, 0};  // the window as drawn: its bitmap, or its size in units
    PanelScale scale;        // pixels per panel unit
    DecodedBitmap background;  // no pixels without a bitmap
    std::vector<size_t> gauges;  // into Gauges(), in drawing order
    bool shown = false;          // its gauges loaded and installed
};

// The topmost gauge under a point of a window, and the face pixel there.
struct PanelHit {
    size_t gauge = 0;  // into Gauges()
    PixelPoint face{0, 0};
};

struct PanelClick {
    std::optional<size_t> gauge;  // the gauge under the point, if any
    PixelPoint face{0, 0};        // the point on that gauge's face
    ClickResult result;
};

class Panel {
public:
    Panel();
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Where the gauge lines' files are looked up from the next Open on; the
    // bench's own folder unless set.
    void SetGaugeFolders(GaugeFolders folders);
    // Gauge files are found by FindGaugeFile. A file named in adopted (in
    // lower case, as written before any '!') is not loaded: its gauges are
    // drawn and clicked through that host, which its owner runs.
    void Open(const std::string& path, const std::map<std::string, PanelHost*>& adopted = {});
    // Kills every gauge, last installed first, and unloads the files.
    void Close();

    const std::vector<std::string>& Warnings() const { return warnings; }
    // Why the panel, opened, is no working panel, one line each: its file
    // could not be read or holds no window, none of its gauges was found, or
    // a gauge file found could not be loaded (each such line).
    const std::vector<std::string>& Faults() const { return faults; }
    // Whether the file itself could not be read: nothing was opened.
    bool Unreadable() const { return unreadable; }
    const std::vector<PanelWindow>& Windows() const { return windows; }
    const std::vector<PanelGauge>& Gauges() const { return gauges; }
    std::optional<size_t> WindowNumbered(int number) const;

    // The window's gauges loaded, installed and updated once, the first time
    // it is drawn or clicked; the warnings and faults that raised, each a line
    // (also kept in Warnings() and Faults()). Nothing after the first time.
    std::vector<std::string> ShowWindow(size_t window);

    // A gauge's line given new numbers, as an editor moves or sizes it: its
    // box laid out again by the line's rule, and a window sized by its
    // gauges sized again. The gauge stays installed as it was. A box beyond
    // the bounds a panel's file may give is refused with its warning, and
    // nothing moves.
    bool PlaceGauge(size_t gauge, const PanelGaugeLine& line);

    // One panel update: every gauge's update, in installation order.
    void Update();
    void AdvanceTime(uint64_t ms);
    // The one simulator's variables, as every gauge of the panel sees them.
    PanelHost& Simulator() { return simulator; }
    const PanelHost& Simulator() const { return simulator; }
    // Every host's errors, gathered, and cleared there.
    std::vector<std::string> TakeErrors();

    // A left click at a point in the window's panel units, mapped through the
    // layout to the face pixel of the topmost gauge under it; the window is
    // shown first.
    PanelClick Click(size_t window, double x, double y);
    // The gauge a click at that point would reach, without clicking.
    std::optional<PanelHit> HitAt(size_t window, double x, double y) const;

private:
    PanelHost* HostFor(const PanelGaugeLine& line, bool& isAdopted);
    void Warn(const PanelGaugeLine& line, const std::string& what);
    void Note(std::string warning);
    std::string Where(const PanelGaugeLine& line) const;
    void LoadBackground(PanelWindow& window, const std::string& folder);
    void OpenWindow(PanelWindowConfig windowConfig, const std::string& folder);
    bool MakeLive(PanelGauge& gauge, const PanelWindow& window, std::optional<PixelSize> known);
    void SizeWindow(PanelWindow& window);
    bool BoxFits(const PanelGaugeLine& line, const PanelBox& box, const PanelWindow& window,
                 std::optional<PixelSize> known);
    void InstallGauge(PanelHost& host);

    PanelHost simulator;  // never loads a gauge: it holds what the gauges share
    std::map<std::string, std::unique_ptr<PanelHost>> files;  // by lower-case file name
    std::map<std::string, std::string> unloadable;           // file to the reason
    std::map<std::string, PanelHost*> adoptedHosts;           // as Open was given them
    std::vector<PanelWindow> windows;
    std::vector<PanelGauge> gauges;
    std::vector<std::string> warnings;
    std::vector<std::string> faults;
    bool unreadable = false;
    size_t warningsLeftOut = 0;
    GaugeFolders gaugeFolders = DefaultGaugeFolders();
    std::string path;
};
