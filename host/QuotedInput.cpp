#include "host/QuotedInput.h"

std::string QuotedInput(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string quoted = "'";
    for (const char c : text.substr(0, QuotedBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            quoted += "\\x";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 15];
        } else {
            quoted += c;
        }
    }
    quoted += text.size() > QuotedBytes ? "'..." : "'";
    return quoted;
}
