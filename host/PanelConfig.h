#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A panel configuration as panel designers write it: [Window Titles] with
// windowNN=title, and one [WindowNN] section per window with its background
// bitmap, its size in panel units and its gaugeNN lines. Keys and section
// names in any case; numbers may leave gaps; "//" starts a comment anywhere,
// ";" and "#" at the start of a line. Read from a stranger: a regular file of
// at most MaximumPanelConfigBytes of text; every number finite and within
// MaximumPanelUnits; window and gauge numbers up to MaximumPanelNumber; an
// unknown key warned with the known one it is likely meant as; at most
// MostPanelWarnings warnings, then one line counting the rest.
inline constexpr size_t MaximumPanelConfigBytes = 1 << 20;
inline constexpr double MaximumPanelUnits = 100000.0;
inline constexpr int MaximumPanelNumber = 999;
inline constexpr size_t MostPanelWarnings = 100;

struct PanelGaugeLine {
    int number = 0;    // NN of gaugeNN
    std::string file;  // the gauge file, without its extension as designers write it
    std::string name;  // after '!', empty in the one-gauge-per-file form
    double x = 0.0;    // position and size in the window's panel units
    double y = 0.0;
    std::optional<double> width;
    std::optional<double> height;
    int line = 0;  // in the configuration file, from 1
};

struct PanelUnits {
    double width = 0.0;
    double height = 0.0;
};

struct PanelWindowConfig {
    int number = 0;  // NN of [WindowNN]
    int line = 0;    // of its section name
    std::string title;
    std::string background;             // file=, as written
    int backgroundLine = 0;
    std::optional<PanelUnits> sizeMm;   // size_mm=w,h: the window in panel units
    double sizeRatio = 1.0;             // window_size_ratio
    std::optional<int> position;        // 0..8, where the window opens
    bool visible = true;
    std::string ident;
    std::vector<PanelGaugeLine> gauges;  // in file order
};

struct PanelConfig {
    std::string path;  // as read, for messages
    std::vector<PanelWindowConfig> windows;  // in order of their numbers
    // One line per problem: "FILE:LINE: KEY: what is wrong".
    std::vector<std::string> warnings;
    // Why nothing could be read: the file is missing, no regular file, too
    // large or no text. Also the first warning.
    std::string failure;
};

PanelConfig ParsePanelConfig(std::string_view text, const std::string& path);
// The file read and parsed; a file that cannot be read is one warning and the failure.
PanelConfig ReadPanelConfig(const std::string& path);
