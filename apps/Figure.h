#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

// A figure as the programs' tables and lines print it: in the format given,
// `missing` where there is none, and without a sign where it rounds to zero.
inline std::string Figure(const std::optional<double>& value, const char* format, const char* missing = "—") {
    if (!value) {
        return missing;
    }
    char text[48];
    std::snprintf(text, sizeof text, format, *value);
    if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) {
        return text + 1;
    }
    return text;
}
