#include "ScriptLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::vector<std::string> SplitWords(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) {
            break;
        }
        const size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
        words.emplace_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Decimal, or hexadecimal with 0x.
int64_t ReadInteger(const std::string& word, std::string_view what, int64_t lowest, int64_t highest) {
    errno = 0;
    char* end = nullptr;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const long long value = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
    if (word.empty() || *end != '\0' || errno == ERANGE || value < lowest || value > highest) {
        throw CommandError{std::string(what) + " '" + word + "' is not a whole number from " +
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
        throw CommandError{std::string(what) + " '" + word + "' is not a number"};
    }
    if (errno == ERANGE && (value == 0.0 || std::fabs(value) == HUGE_VAL)) {
        throw CommandError{std::string(what) + " '" + word + "' is out of the range of a double"};
    }
    if (!std::isfinite(value)) {
        throw CommandError{std::string(what) + " '" + word + "': write nan, inf or -inf"};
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
    throw CommandError{std::string(what) + " must be on or off, not '" + word + "'"};
}
