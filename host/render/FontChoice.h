#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The font the renderer draws a string element in: a Windows face name such
// as "Courier New Bold" becomes its free metric-compatible family (Liberation
// Mono) with the style words of the name and the record's weight.
struct FontChoice {
    std::string family;
    bool bold = false;
    bool italic = false;
};

FontChoice ChooseFont(std::string_view faceName, int32_t weight);
