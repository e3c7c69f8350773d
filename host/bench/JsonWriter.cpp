/*
 * Builds the bench's JSON as plain strings: numbers, escaped strings, arrays of already formed
 * JSON, and objects grown one member at a time. Raw puts its value text in unchanged, so the
 * caller must pass valid JSON, as the typed helpers do.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonNumber(double value) {
    if (std::isnan(value)) {
        return "\"nan\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"inf\"" : "\"-inf\"";
    }
    char text[64];
    // to_chars with no format gives the shortest text that reads back exactly; 64 bytes holds any
    // double.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Bytes outside ASCII are escaped one by one, so that any text a gauge wrote
// still makes valid JSON.
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        json += (i > 0 ? "," : "") + items[i];
    }
    return json + "]";
}

JsonObject& JsonObject::Raw(std::string_view key, const std::string& json) {
    // text starts as "{", so a size above 1 means a member is already there and needs a comma
    // first.
    if (text.size() > 1) {
        text += ",";
    }
    text += JsonString(key) + ":" + json;
    return *this;
}

std::string JsonMember(std::string_view key, const std::string& json) {
    return JsonObject().Raw(key, json).Text();
}
