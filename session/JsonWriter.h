#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The bench's JSON output, one object per line.

// Room a number takes at most.
inline constexpr size_t LongestJsonNumber = 32;

// Shortest text that reads back as the same double; integers print without a
// fraction (270), and NaN and the infinities, which JSON cannot carry as
// numbers, as the strings "nan", "inf" and "-inf". Returns the end.
char* WriteJsonNumber(char* at, double value);
char* WriteJsonInteger(char* at, int32_t value);
// Well-formed UTF-8 passes through as it stands; every other byte B, which a
// gauge's or a user's text may hold, is escaped as \udcBB (U+DC00 + B, the
// lone surrogate Python's surrogateescape reads back as that byte), so that
// any text makes valid JSON and a path printed names the file. Control
// characters are escaped too. At most 2 + 6 x text.size() bytes; returns the end.
char* WriteJsonString(char* at, std::string_view text);

// A JSON line written in place into a text that its owner keeps from line to
// line, so that printing allocates nothing once the text has grown. Commas
// between members and items come by themselves; Key names the member whose
// value comes next, and is written as it stands (keys are plain ASCII).
class JsonLine {
public:
    explicit JsonLine(std::string& text);

    JsonLine& Open() { return Opening('{'); }
    JsonLine& Close() { return Closing('}'); }
    JsonLine& OpenArray() { return Opening('['); }
    JsonLine& CloseArray() { return Closing(']'); }
    JsonLine& Key(std::string_view key) {
        char* next = Separated(key.size() + 4);
        *next++ = '"';
        std::memcpy(next, key.data(), key.size());
        next += key.size();
        *next++ = '"';
        *next++ = ':';
        return Wrote(next, false);
    }
    JsonLine& Number(double value) { return Wrote(WriteJsonNumber(Separated(LongestJsonNumber + 1), value)); }
    JsonLine& Integer(int32_t value) { return Wrote(WriteJsonInteger(Separated(LongestJsonNumber + 1), value)); }
    JsonLine& String(std::string_view value) {
        return Wrote(WriteJsonString(Separated(3 + 6 * value.size()), value));
    }
    JsonLine& Bool(bool value) { return Raw(value ? "true" : "false"); }
    JsonLine& Raw(std::string_view value) {  // a JSON value as it stands
        char* next = Separated(value.size() + 1);
        std::memcpy(next, value.data(), value.size());
        return Wrote(next + value.size());
    }

    std::string_view Text() const { return std::string_view(json.data(), static_cast<size_t>(at - json.data())); }

private:
    // Where the next value goes, after its comma if one is due, with room
    // for bytes. Each writer works on its own pointer and stores it back
    // once: bytes written through a char pointer may alias any member.
    char* Separated(size_t bytes) {
        if (static_cast<size_t>(end - at) < bytes) {
            Grow(bytes);
        }
        char* next = at;
        if (afterValue) {
            *next++ = ',';
        }
        return next;
    }
    void Grow(size_t bytes);
    JsonLine& Wrote(char* next, bool value = true) {
        at = next;
        afterValue = value;
        return *this;
    }
    JsonLine& Opening(char bracket) {
        char* next = Separated(2);
        *next++ = bracket;
        return Wrote(next, false);
    }
    JsonLine& Closing(char bracket) {
        char* next = at;
        if (next == end) {
            Grow(1);
            next = at;
        }
        *next++ = bracket;
        return Wrote(next);
    }

    std::string& json;  // its size is its room; the line runs from its start to at
    char* at;
    char* end;
    bool afterValue = false;
};

// Whole values as texts, for commands that print little.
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
