#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Addresses and fields in error messages, as the PE tools print them.
inline std::string PeHex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}
