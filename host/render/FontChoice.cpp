#include "host/render/FontChoice.h"

#include <algorithm>
#include <cctype>

namespace {

// Windows' core fonts and the free fonts drawn to the same metrics.
struct FamilyStandIn {
    std::string_view windows;
    std::string_view free;
};

constexpr FamilyStandIn standIns[] = {
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"arial", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
};

// Windows' FW_SEMIBOLD and heavier draw bold.
constexpr int32_t BoldWeight = 600;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

// Takes a trailing style word off the name; true if it was there.
bool TakeStyleWord(std::string_view& name, std::string_view word) {
    const std::string lower = Lower(name);
    if (lower.size() <= word.size() || !lower.ends_with(word) ||
        !std::isspace(static_cast<unsigned char>(lower[lower.size() - word.size() - 1]))) {
        return false;
    }
    name = Trimmed(name.substr(0, name.size() - word.size()));
    return true;
}

}  // namespace

FontChoice ChooseFont(std::string_view faceName, int32_t weight) {
    FontChoice choice;
    std::string_view name = Trimmed(faceName.substr(0, faceName.find('\0')));
    for (bool found = true; found;) {
        found = false;
        if (TakeStyleWord(name, "bold")) {
            choice.bold = found = true;
        }
        if (TakeStyleWord(name, "italic") || TakeStyleWord(name, "oblique")) {
            choice.italic = found = true;
        }
        if (TakeStyleWord(name, "regular")) {
            found = true;
        }
    }
    choice.bold = choice.bold || weight >= BoldWeight;
    choice.family = name.empty() ? "Liberation Mono" : std::string(name);
    const std::string lower = Lower(name);
    for (const FamilyStandIn& standIn : standIns) {
        if (lower == standIn.windows) {
            choice.family = standIn.free;
        }
    }
    return choice;
}
