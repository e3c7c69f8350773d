#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One line of a bench script: words separated by blanks, '#' to the end of
// the line a comment, double quotes around blanks that belong to a word.
// Argument readers throw CommandError with a message.

// exitStatus 2: what the user typed names no usable file, and the command
// did no work.
struct CommandError {
    std::string message;
    int exitStatus = 1;
};

std::vector<std::string> SplitWords(std::string_view line);
void SplitWords(std::string_view line, std::vector<std::string>& words);
// A word as an error message shows it: quoted, and cut short if long.
std::string Quoted(std::string_view word);

int64_t ReadInteger(const std::string& word, std::string_view what, int64_t lowest, int64_t highest);
double ReadDouble(const std::string& word, std::string_view what);
bool ReadSwitch(const std::string& word, std::string_view what);  // on / off
int64_t ReadHexColour(const std::string& word, std::string_view what);  // RRGGBB
