#include "host/PanelConfig.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "host/QuotedInput.h"
#include "host/WholeFile.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

std::string_view WithoutComment(std::string_view line) {
    if (const auto slashes = line.find("//"); slashes != std::string_view::npos) {
        line = line.substr(0, slashes);
    }
    line = Trimmed(line);
    return line.starts_with(';') || line.starts_with('#') ? std::string_view{} : line;
}

// A finite number within the panel's range, or nothing: nan and inf would
// reach the drawing's matrices.
std::optional<double> Number(std::string_view text) {
    text = Trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > MaximumPanelUnits) {
        return std::nullopt;
    }
    return value;
}

// A key as a warning names it: as written when short and plain, else quoted.
std::string KeyText(std::string_view key) {
    const bool plain = key.size() <= QuotedBytes && std::all_of(key.begin(), key.end(), [](char c) {
                           return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
                       });
    return plain ? std::string(key) : QuotedInput(key);
}

// Edits between two words, a swap of neighbours counting one.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The keys of a window section: those drawn here, and the simulator's others,
// taken without a word.
constexpr std::array<std::string_view, 7> DrawnWindowKeys = {"file",    "size_mm", "window_size_ratio", "position",
                                                             "visible", "ident",   "gauge"};
constexpr std::array<std::string_view, 20> OtherWindowKeys = {
    "file_1024",   "file_1280",        "file_1600",   "file_640",    "file_800",      "window_pos",  "window_size",
    "zorder",      "background_color", "sizeable",    "nomenu",      "child_3d",      "child_window", "type",
    "alpha_blend", "transparent",      "no_luminous", "always_visible", "render_3d_window", "window_ratio"};

// The known key a typing slip most likely meant: the letters compared, the
// number after them kept. Empty when none is close.
std::string LikelyKey(std::string_view lowerKey) {
    if (lowerKey.size() > QuotedBytes) {
        return {};
    }
    const size_t digits = lowerKey.find_last_not_of("0123456789") + 1;
    const std::string_view letters = lowerKey.substr(0, digits);
    const std::string_view number = lowerKey.substr(digits);
    std::string best;
    size_t bestDistance = 3;
    for (const std::string_view known : DrawnWindowKeys) {
        const bool numbered = known == "gauge";
        const size_t distance = EditDistance(letters, known) + (numbered == number.empty() ? 1 : 0);
        if (distance < bestDistance && letters.size() > 2) {
            bestDistance = distance;
            best = std::string(known) + (numbered ? (number.empty() ? std::string("NN") : std::string(number)) : "");
        }
    }
    return best;
}

std::optional<int> WholeNumber(std::string_view text) {
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The NN after a prefix such as "window" or "gauge": a number, or nothing
// with the fault when the key starts with the prefix but is no such key.
struct NumberedKey {
    bool prefixed = false;
    std::optional<int> number;
    std::string fault;
};

NumberedKey Numbered(std::string_view lowerKey, std::string_view prefix) {
    NumberedKey key;
    if (!lowerKey.starts_with(prefix)) {
        return key;
    }
    key.prefixed = true;
    const std::string_view digits = lowerKey.substr(prefix.size());
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const auto number = allDigits ? WholeNumber(digits) : std::nullopt;
    if (!allDigits) {
        key.fault = "not a " + std::string(prefix) + "NN key (NN a number)";
    } else if (!number || *number > MaximumPanelNumber) {
        key.fault = "a " + std::string(prefix) + " number beyond " + std::to_string(MaximumPanelNumber);
    } else {
        key.number = number;
    }
    return key;
}

std::vector<std::string_view> Fields(std::string_view value) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto comma = value.find(',');
        fields.push_back(Trimmed(value.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        value = value.substr(comma + 1);
    }
}

std::string UnitsLimit() {
    return std::to_string(static_cast<int>(MaximumPanelUnits));
}

class Reader {
public:
    explicit Reader(PanelConfig& config) : config(config) {}

    void Line(int number, std::string_view text);
    void Finish();

private:
    enum class Section { None, Titles, Window, Other };

    void Warn(std::string_view key, const std::string& what) {
        if (config.warnings.size() < MostPanelWarnings) {
            config.warnings.push_back(config.path + ":" + std::to_string(lineNumber) + ": " + KeyText(key) + ": " +
                                      what);
        } else {
            ++warningsLeftOut;
        }
    }
    void OpenSection(std::string_view name);
    void WindowKey(std::string_view key, const std::string& lower, std::string_view value);
    void GaugeLine(int number, std::string_view key, std::string_view value);

    PanelConfig& config;
    Section section = Section::None;
    std::map<int, PanelWindowConfig> windows;
    std::map<int, std::string> titles;
    PanelWindowConfig* window = nullptr;
    int lineNumber = 0;
    size_t warningsLeftOut = 0;
};

void Reader::Line(int number, std::string_view text) {
    lineNumber = number;
    const std::string_view line = WithoutComment(text);
    if (line.empty()) {
        return;
    }
    if (line.front() == '[') {
        if (line.back() != ']') {
            Warn(line, "a section name without its closing ']'");
            section = Section::Other;
            return;
        }
        OpenSection(Trimmed(line.substr(1, line.size() - 2)));
        return;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        Warn(line, "no '=' in the line");
        return;
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const std::string lower = Lower(key);
    switch (section) {
        case Section::None:
            Warn(key, "a key before any section");
            break;
        case Section::Titles:
            if (const NumberedKey window = Numbered(lower, "window"); window.number) {
                titles[*window.number] = std::string(value);
            } else {
                Warn(key, window.prefixed ? window.fault : "not a windowNN key");
            }
            break;
        case Section::Window:
            WindowKey(key, lower, value);
            break;
        case Section::Other:
            break;
    }
}

void Reader::OpenSection(std::string_view name) {
    const std::string lower = Lower(name);
    window = nullptr;
    if (lower == "window titles") {
        section = Section::Titles;
    } else if (const NumberedKey number = Numbered(lower, "window"); number.prefixed) {
        section = Section::Other;
        if (!number.number) {
            Warn(name, number.fault + "; its lines are left out");
            return;
        }
        if (windows.contains(*number.number)) {
            Warn(name, "a second section of this window; its lines are left out");
            return;
        }
        section = Section::Window;
        window = &windows[*number.number];
        window->number = *number.number;
        window->line = lineNumber;
    } else {
        // [Views], [Default View], [Color] and the like are the simulator's own.
        section = Section::Other;
        const std::string_view letters = std::string_view(lower).substr(0, lower.find_last_not_of("0123456789") + 1);
        if (lower.size() <= QuotedBytes &&
            (EditDistance(letters, "window") <= 2 || EditDistance(lower, "window titles") <= 2)) {
            Warn(name, "an unknown section, left out; did you mean [WindowNN] or [Window Titles]?");
        }
    }
}

void Reader::WindowKey(std::string_view key, const std::string& lower, std::string_view value) {
    if (const NumberedKey gauge = Numbered(lower, "gauge"); gauge.prefixed) {
        if (gauge.number) {
            GaugeLine(*gauge.number, key, value);
        } else {
            Warn(key, gauge.fault + "; the line is left out");
        }
    } else if (lower == "file") {
        window->background = std::string(value);
        window->backgroundLine = lineNumber;
    } else if (lower == "size_mm") {
        const std::vector<std::string_view> fields = Fields(value);
        const auto width = fields.size() == 2 ? Number(fields[0]) : std::nullopt;
        const auto height = fields.size() == 2 ? Number(fields[1]) : std::nullopt;
        if (!width || !height || *width <= 0.0 || *height <= 0.0) {
            Warn(key, QuotedInput(value) + " is not a width and a height above 0 and up to " + UnitsLimit());
        } else {
            window->sizeMm = PanelUnits{*width, *height};
        }
    } else if (lower == "window_size_ratio") {
        const auto ratio = Number(value);
        if (!ratio || *ratio <= 0.0 || *ratio > 100.0) {
            Warn(key, QuotedInput(value) + " is not a number above 0 and up to 100");
        } else {
            window->sizeRatio = *ratio;
        }
    } else if (lower == "position") {
        const auto position = WholeNumber(value);
        if (!position || *position < 0 || *position > 8) {
            Warn(key, QuotedInput(value) + " is not a position from 0 to 8");
        } else {
            window->position = *position;
        }
    } else if (lower == "visible") {
        const auto visible = WholeNumber(value);
        if (!visible || (*visible != 0 && *visible != 1)) {
            Warn(key, QuotedInput(value) + " is not 0 or 1");
        } else {
            window->visible = *visible == 1;
        }
    } else if (lower == "ident") {
        window->ident = std::string(value);
    } else if (std::find(OtherWindowKeys.begin(), OtherWindowKeys.end(), lower) == OtherWindowKeys.end()) {
        const std::string likely = LikelyKey(lower);
        Warn(key, likely.empty() ? std::string("an unknown key, left out")
                                 : "an unknown key, left out; did you mean '" + likely + "'?");
    }
    // The simulator's other keys (window_pos, zorder, background_color...) change nothing drawn here.
}

void Reader::GaugeLine(int number, std::string_view key, std::string_view value) {
    const std::vector<std::string_view> fields = Fields(value);
    if (fields.size() < 3 || fields.size() > 5) {
        Warn(key, QuotedInput(value) + " is not FILE[!NAME], X, Y[, WIDTH[, HEIGHT]]");
        return;
    }
    PanelGaugeLine gauge;
    gauge.number = number;
    gauge.line = lineNumber;
    const auto bang = fields[0].find('!');
    gauge.file = std::string(Trimmed(fields[0].substr(0, bang)));
    if (bang != std::string_view::npos) {
        gauge.name = std::string(Trimmed(fields[0].substr(bang + 1)));
    }
    if (gauge.file.empty() || (bang != std::string_view::npos && gauge.name.empty())) {
        Warn(key, QuotedInput(fields[0]) + " names no gauge file, or '!' and no gauge");
        return;
    }
    std::optional<double> numbers[4];
    for (size_t i = 1; i < fields.size(); ++i) {
        numbers[i - 1] = Number(fields[i]);
        const bool isSize = i >= 3;
        if (!numbers[i - 1] || (isSize && *numbers[i - 1] <= 0.0)) {
            Warn(key, QuotedInput(fields[i]) + " is not " +
                          (isSize ? "a size above 0 and up to " + UnitsLimit()
                                  : "a number from -" + UnitsLimit() + " to " + UnitsLimit()));
            return;
        }
    }
    gauge.x = *numbers[0];
    gauge.y = *numbers[1];
    gauge.width = numbers[2];
    gauge.height = numbers[3];
    const bool taken = std::any_of(window->gauges.begin(), window->gauges.end(),
                                   [&](const PanelGaugeLine& other) { return other.number == number; });
    if (taken) {
        Warn(key, "a second gauge of this number; it is left out");
        return;
    }
    window->gauges.push_back(std::move(gauge));
}

void Reader::Finish() {
    if (warningsLeftOut > 0) {
        config.warnings.push_back(config.path + ": " + std::to_string(warningsLeftOut) + " more warnings left out");
    }
    for (auto& [number, window] : windows) {
        if (const auto title = titles.find(number); title != titles.end()) {
            window.title = title->second;
        }
        config.windows.push_back(std::move(window));
    }
}

}  // namespace

PanelConfig ParsePanelConfig(std::string_view text, const std::string& path) {
    PanelConfig config;
    config.path = path;
    // A bitmap or any other binary file named as the panel: said once, not quoted.
    if (const auto zero = text.find('\0'); zero != std::string_view::npos) {
        config.failure = path + ": not a panel configuration: a NUL byte at offset " + std::to_string(zero);
        config.warnings.push_back(config.failure);
        return config;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    Reader reader(config);
    int number = 1;
    for (;; ++number) {
        const auto end = text.find('\n');
        reader.Line(number, text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text = text.substr(end + 1);
    }
    reader.Finish();
    return config;
}

PanelConfig ReadPanelConfig(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWholeFile(path, MaximumPanelConfigBytes, bytes, &error)) {
        PanelConfig config;
        config.path = path;
        config.failure = error;
        config.warnings.push_back(error);
        return config;
    }
    return ParsePanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}
