#include "session/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Up to here every whole number prints as its digits: from 1e5 on, the
// shortest form of a round number may be the exponent one ("1e+05").
constexpr double PlainWholeNumbers = 1e5;
constexpr size_t FirstRoom = 4096;

char* Copy(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace

namespace {

// The digits of a whole number below PlainWholeNumbers, written from the
// last one back, two at a time.
char* WriteDigits(char* at, int32_t value) {
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (value < 0) {
        *at++ = '-';
    }
    auto magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
    char* const last = at + (magnitude < 10 ? 1 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : magnitude < 10000 ? 4 : 5);
    char* digit = last;
    while (magnitude >= 10) {
        const uint32_t pair = 2 * (magnitude % 100);
        magnitude /= 100;
        digit -= 2;
        digit[0] = Pairs[pair];
        digit[1] = Pairs[pair + 1];
    }
    if (digit != at) {
        *at = static_cast<char>('0' + magnitude);
    }
    return last;
}

}  // namespace

// As the double it is: a round number from 1e5 on may print with an exponent.
char* WriteJsonInteger(char* at, int32_t value) {
    if (value > -PlainWholeNumbers && value < PlainWholeNumbers) {
        return WriteDigits(at, value);
    }
    return std::to_chars(at, at + LongestJsonNumber, static_cast<double>(value)).ptr;
}

char* WriteJsonNumber(char* at, double value) {
    if (std::isnan(value)) {
        return Copy(at, "\"nan\"");
    }
    if (std::isinf(value)) {
        return Copy(at, value > 0 ? "\"inf\"" : "\"-inf\"");
    }
    const auto whole = static_cast<int32_t>(std::fabs(value) < PlainWholeNumbers ? value : 0.0);
    if (whole == value && !(whole == 0 && std::signbit(value))) {
        return WriteDigits(at, whole);
    }
    return std::to_chars(at, at + LongestJsonNumber, value).ptr;
}

namespace {

// The length of the well-formed UTF-8 sequence that starts text, 0 if there
// is none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t Utf8Length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto follows = [&](size_t i, unsigned char lowest, unsigned char highest) {
        return i < text.size() && byte(i) >= lowest && byte(i) <= highest;
    };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char lowest = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char highest = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, lowest, highest) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char lowest = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char highest = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lowest, highest) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

}  // namespace

char* WriteJsonString(char* at, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    *at++ = '"';
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            if (const size_t length = Utf8Length(text.substr(i)); length != 0) {
                at = Copy(at, text.substr(i, length));
                i += length;
                continue;
            }
            // A byte of no UTF-8 sequence: U+DC00 plus the byte, as Python's
            // surrogateescape reads it, so that a decoder can give it back.
            const char escaped[] = {'\\', 'u', 'd', 'c', Hex[byte >> 4], Hex[byte & 0xF]};
            at = Copy(at, std::string_view(escaped, sizeof escaped));
        } else if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            *at++ = c;
        } else if (byte == '"' || byte == '\\') {
            *at++ = '\\';
            *at++ = c;
        } else if (byte == '\n') {
            at = Copy(at, "\\n");
        } else if (byte == '\t') {
            at = Copy(at, "\\t");
        } else {
            const char escaped[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
            at = Copy(at, std::string_view(escaped, sizeof escaped));
        }
        ++i;
    }
    *at++ = '"';
    return at;
}

JsonLine::JsonLine(std::string& text) : json(text) {
    if (json.size() < FirstRoom) {
        json.resize(FirstRoom);
    }
    at = json.data();
    end = json.data() + json.size();
}

void JsonLine::Grow(size_t bytes) {
    const size_t length = static_cast<size_t>(at - json.data());
    json.resize(std::max(length + bytes, 2 * json.size()));
    at = json.data() + length;
    end = json.data() + json.size();
}

std::string JsonNumber(double value) {
    char text[LongestJsonNumber];
    return std::string(text, WriteJsonNumber(text, value));
}

std::string JsonString(std::string_view text) {
    std::string json(2 + 6 * text.size(), '\0');
    json.resize(static_cast<size_t>(WriteJsonString(json.data(), text) - json.data()));
    return json;
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        json += (i > 0 ? "," : "") + items[i];
    }
    return json + "]";
}

JsonObject& JsonObject::Raw(std::string_view key, const std::string& json) {
    if (text.size() > 1) {
        text += ",";
    }
    text += JsonString(key) + ":" + json;
    return *this;
}

std::string JsonMember(std::string_view key, const std::string& json) {
    return JsonObject().Raw(key, json).Text();
}
