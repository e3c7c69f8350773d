#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loop/Scenario.h"

namespace loop {

// A scenario from a TOML file (flight/README.md shows one). A file that is
// not TOML, a key this format lacks, a value of the wrong type or out of its
// range is refused: the message names the file, the line and the key.
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& sourceName, std::string* error);
std::optional<Scenario> ReadScenario(const std::string& path, std::string* error);
// The file's text; a path that names no readable regular file is refused
// with the system's reason.
std::optional<std::string> ReadScenarioText(const std::string& path, std::string* error);

}  // namespace loop
