#pragma once

#include <cstdlib>
#include <string>

// What the suites that run built case modules (the misbehaving and hostile
// gauges) ask of their run: which file of each module to load, and whether
// the 32-bit host runs under the emulator.

// ".so" for the native modules, ".gau" when GAUGE_MODULE_SUFFIX names the
// cross-built files.
inline std::string Suffix() {
    const char* suffix = std::getenv("GAUGE_MODULE_SUFFIX");
    return suffix != nullptr && *suffix != '\0' ? suffix : ".so";
}

inline bool Emulated() {
    return std::getenv("GAUGE_EMULATED") != nullptr;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
