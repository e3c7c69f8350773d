#include "host/GaugeFiles.h"

#include "host/FolderLookup.h"
#include "host/PanelHost.h"
#include "host/QuotedInput.h"

namespace {

// Designers write the file without its extension; ".gau" written out is the same file.
std::string_view WithoutGauExtension(std::string_view name) {
    constexpr std::string_view Extension = ".gau";
    if (name.size() > Extension.size()) {
        const std::string_view tail = name.substr(name.size() - Extension.size());
        bool same = true;
        for (size_t i = 0; i < tail.size(); ++i) {
            same = same && (tail[i] | 0x20) == Extension[i];
        }
        if (same) {
            return name.substr(0, name.size() - Extension.size());
        }
    }
    return name;
}

}  // namespace

GaugeFolders DefaultGaugeFolders() {
    return {PanelHost::ModuleFolder(), PanelHost::ModuleSuffix(), {}};
}

std::optional<std::string> FindGaugeFile(std::string_view name, const GaugeFolders& folders, std::string& why) {
    if (const std::string fault = FileNameFault(name); !fault.empty()) {
        why = QuotedInput(name) + " is " + fault + "; a gauge line names a gauge, looked up in the gauge folders";
        return std::nullopt;
    }
    const std::string base(WithoutGauExtension(name));
    if (auto found = FindInFolder(folders.own, base + folders.ownSuffix)) {
        return found;
    }
    why = "no gauge " + QuotedInput(name) + " in " + folders.own;
    for (const std::string& folder : folders.named) {
        if (auto found = FindInFolder(folder, base + ".gau")) {
            return found;
        }
        why += ", nor in " + folder;
    }
    return std::nullopt;
}
