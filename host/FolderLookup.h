#pragma once

#include <optional>
#include <string>
#include <string_view>

// Files a panel names by their name alone, found in one folder in any case,
// as on the simulator's file system.

// Why a name is not a plain file name (empty, too long, '.' or '..', a path
// part, a drive, a control byte), or empty when it is one.
std::string FileNameFault(std::string_view name);

// The path of the entry of folder whose name equals name in any case (an
// exact match first), or nothing. Whether it is a file its reader decides,
// and says.
std::optional<std::string> FindInFolder(const std::string& folder, std::string_view name);
