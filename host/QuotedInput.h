#pragma once

#include <string>
#include <string_view>

// What a user handed over, as a message quotes it: in single quotes, at most
// QuotedBytes of it (then "..."), every byte outside printable ASCII as \xNN,
// so that no line grows with its input or carries a terminal's controls.
inline constexpr size_t QuotedBytes = 40;
std::string QuotedInput(std::string_view text);
