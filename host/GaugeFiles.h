#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a panel's gauge lines find their files. A line names a gauge, never a
// path, and the name is looked up in any case, first in the bench's own folder
// (NAME plus the module suffix: its native modules, or in the 32-bit bench the
// .gau files beside it), then as NAME.gau in each folder a user names, in
// order: never in the current folder or the panel's. So a native module loads
// only from the bench's own folder.
struct GaugeFolders {
    std::string own;
    std::string ownSuffix;
    std::vector<std::string> named;
};

// The bench's own folder and suffix, as PanelHost finds a module by name.
GaugeFolders DefaultGaugeFolders();

// The file a gauge line's name resolves to, or nothing and why not (the name
// quoted).
std::optional<std::string> FindGaugeFile(std::string_view name, const GaugeFolders& folders, std::string& why);
