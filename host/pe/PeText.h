#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Numbers and names from an image, as error messages show them.

inline std::string PeHex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A name from the image with every byte outside printable ASCII as \xNN, so
// that a message stays on one line whatever the image holds.
inline std::string PePrintable(std::string_view name) {
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}
