#include "bench/ScriptLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    SplitWords(line, words);
    return words;
}

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Words already in the list are overwritten in place, keeping their room. A
// double-quoted stretch keeps its blanks and '#' (a path with spaces), with
// \" and \\ inside it for a quote and a backslash.
void SplitWords(std::string_view line, std::vector<std::string>& words) {
    size_t count = 0;
    size_t at = 0;
    while (true) {
        while (at < line.size() && Blank(line[at])) {
            ++at;
        }
        if (at == line.size() || line[at] == '#') {
            break;
        }
        if (count == words.size()) {
            words.emplace_back();
        }
        std::string& word = words[count++];
        word.clear();
        bool quoted = false;
        for (; at < line.size() && (quoted || (!Blank(line[at]) && line[at] != '#')); ++at) {
            const char c = line[at];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
                word += line[++at];
            } else {
                word += c;
            }
        }
        if (quoted) {
            throw CommandError{"a quote opened in " + Quoted(word) + " is not closed"};
        }
    }
    words.resize(count);
}

// Long enough to recognise what was refused, short enough for one line.
std::string Quoted(std::string_view word) {
    constexpr size_t Shown = 40;
    if (word.size() <= Shown) {
        return "'" + std::string(word) + "'";
    }
    size_t cut = Shown;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "'" + std::string(word.substr(0, cut)) + "...' (" + std::to_string(word.size()) + " bytes)";
}

// Decimal, or hexadecimal with 0x.
int64_t ReadInteger(const std::string& word, std::string_view what, int64_t lowest, int64_t highest) {
    errno = 0;
    char* end = nullptr;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const long long value = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
    if (word.empty() || *end != '\0' || errno == ERANGE || value < lowest || value > highest) {
        throw CommandError{std::string(what) + " " + Quoted(word) + " is not a whole number from " +
                           std::to_string(lowest) + " to " + std::to_string(highest)};
    }
    return value;
}

// A decimal or hexadecimal number within double's range; the values that are
// not finite only as spelled out: nan, inf, -inf. A number too large for a
// double, or so small that it would read as zero, is an error rather than
// silently infinity or zero; subnormals are numbers like any other.
double ReadDouble(const std::string& word, std::string_view what) {
    if (word == "nan" || word == "inf" || word == "-inf") {
        return std::strtod(word.c_str(), nullptr);
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') {
        throw CommandError{std::string(what) + " " + Quoted(word) + " is not a number"};
    }
    if (errno == ERANGE && (value == 0.0 || std::fabs(value) == HUGE_VAL)) {
        throw CommandError{std::string(what) + " " + Quoted(word) + " is out of the range of a double"};
    }
    if (!std::isfinite(value)) {
        throw CommandError{std::string(what) + " " + Quoted(word) + ": write nan, inf or -inf"};
    }
    return value;
}

bool ReadSwitch(const std::string& word, std::string_view what) {
    if (word == "on") {
        return true;
    }
    if (word == "off") {
        return false;
    }
    throw CommandError{std::string(what) + " must be on or off, not " + Quoted(word)};
}

// Six hexadecimal digits, as a colour 0xRRGGBB.
int64_t ReadHexColour(const std::string& word, std::string_view what) {
    const bool digits = word.size() == 6 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!digits) {
        throw CommandError{std::string(what) + " must be a colour RRGGBB, not " + Quoted(word)};
    }
    return std::strtol(word.c_str(), nullptr, 16);
}
