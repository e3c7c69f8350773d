#pragma once

#include <string>
#include <string_view>
#include <vector>

// The bench's JSON output, one object per line.

// Shortest text that reads back as the same double; integers print without a
// fraction (270), and NaN and the infinities, which JSON cannot carry as
// numbers, as the strings "nan", "inf" and "-inf".
std::string JsonNumber(double value);
std::string JsonString(std::string_view text);
std::string JsonArray(const std::vector<std::string>& items);

class JsonObject {
public:
    JsonObject& Raw(std::string_view key, const std::string& json);
    JsonObject& Number(std::string_view key, double value) { return Raw(key, JsonNumber(value)); }
    JsonObject& Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
    JsonObject& String(std::string_view key, std::string_view value) { return Raw(key, JsonString(value)); }
    std::string Text() const { return text + "}"; }

private:
    std::string text = "{";
};

// {"key":json}
std::string JsonMember(std::string_view key, const std::string& json);
