#include "host/PanelConfig.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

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
    return line.starts_with(';') ? std::string_view{} : line;
}

std::optional<double> Number(std::string_view text) {
    text = Trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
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

// The NN after a prefix such as "window" or "gauge", or nothing.
std::optional<int> Numbered(std::string_view lowerKey, std::string_view prefix) {
    if (!lowerKey.starts_with(prefix) || lowerKey.size() == prefix.size()) {
        return std::nullopt;
    }
    const std::string_view digits = lowerKey.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return WholeNumber(digits);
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

class Reader {
public:
    explicit Reader(PanelConfig& config) : config(config) {}

    void Line(int number, std::string_view text);
    void Finish();

private:
    enum class Section { None, Titles, Window, Other };

    void Warn(std::string_view key, const std::string& what) {
        config.warnings.push_back(config.path + ":" + std::to_string(lineNumber) + ": " + std::string(key) + ": " +
                                  what);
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
            if (const auto windowNumber = Numbered(lower, "window")) {
                titles[*windowNumber] = std::string(value);
            } else {
                Warn(key, "not a windowNN key");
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
    } else if (const auto number = Numbered(lower, "window")) {
        section = Section::Window;
        if (windows.contains(*number)) {
            Warn(name, "a second section of this window; its lines are left out");
            section = Section::Other;
            return;
        }
        window = &windows[*number];
        window->number = *number;
    } else {
        // [Views], [Default View], [Color] and the like are the simulator's own.
        section = Section::Other;
    }
}

void Reader::WindowKey(std::string_view key, const std::string& lower, std::string_view value) {
    if (const auto number = Numbered(lower, "gauge")) {
        GaugeLine(*number, key, value);
    } else if (lower == "file") {
        window->background = std::string(value);
        window->backgroundLine = lineNumber;
    } else if (lower == "size_mm") {
        const std::vector<std::string_view> fields = Fields(value);
        const auto width = fields.size() == 2 ? Number(fields[0]) : std::nullopt;
        const auto height = fields.size() == 2 ? Number(fields[1]) : std::nullopt;
        if (!width || !height || *width <= 0.0 || *height <= 0.0) {
            Warn(key, "'" + std::string(value) + "' is not a width and a height above 0");
        } else {
            window->sizeMm = PanelUnits{*width, *height};
        }
    } else if (lower == "window_size_ratio") {
        const auto ratio = Number(value);
        if (!ratio || *ratio <= 0.0) {
            Warn(key, "'" + std::string(value) + "' is not a number above 0");
        } else {
            window->sizeRatio = *ratio;
        }
    } else if (lower == "position") {
        const auto position = WholeNumber(value);
        if (!position || *position < 0 || *position > 8) {
            Warn(key, "'" + std::string(value) + "' is not a position from 0 to 8");
        } else {
            window->position = *position;
        }
    } else if (lower == "visible") {
        const auto visible = WholeNumber(value);
        if (!visible || (*visible != 0 && *visible != 1)) {
            Warn(key, "'" + std::string(value) + "' is not 0 or 1");
        } else {
            window->visible = *visible == 1;
        }
    } else if (lower == "ident") {
        window->ident = std::string(value);
    }
    // Any other key (window_pos, zorder, background_color...) changes nothing drawn here.
}

void Reader::GaugeLine(int number, std::string_view key, std::string_view value) {
    const std::vector<std::string_view> fields = Fields(value);
    if (fields.size() < 3 || fields.size() > 5) {
        Warn(key, "'" + std::string(value) + "' is not FILE[!NAME], X, Y[, WIDTH[, HEIGHT]]");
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
        Warn(key, "'" + std::string(fields[0]) + "' names no gauge file, or '!' and no gauge");
        return;
    }
    std::optional<double> numbers[4];
    for (size_t i = 1; i < fields.size(); ++i) {
        numbers[i - 1] = Number(fields[i]);
        const bool isSize = i >= 3;
        if (!numbers[i - 1] || (isSize && *numbers[i - 1] <= 0.0)) {
            Warn(key, "'" + std::string(fields[i]) + "' is not " + (isSize ? "a size above 0" : "a number"));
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        PanelConfig config;
        config.path = path;
        config.warnings.push_back(path + ": cannot be read");
        return config;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParsePanelConfig(text.str(), path);
}
