#include "loop/TableReader.h"

#include <charconv>

namespace loop {

std::string Where(const std::string& sourceName, const toml::source_region& region) {
    return sourceName + " line " + std::to_string(region.begin.line);
}

std::string Shown(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace loop
