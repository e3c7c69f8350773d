#include "host/pe/PeResources.h"

#include <set>

#include "host/pe/PeText.h"

namespace {

constexpr uint32_t MaxResourceEntries = 65536;
constexpr int LanguageLevel = 2;

// Where a table or entry sits in the tree: its type and id so far, and
// whether both are numbers (named ones are walked but not indexed).
struct ResourcePath {
    uint32_t type = 0;
    uint32_t id = 0;
    bool numeric = true;
};

class ResourceWalk {
public:
    ResourceWalk(const PeImageView& image, DataDirectory directory, const std::vector<PeSpan>& spans,
                 PeResources& resources, std::string& error)
        : image(image), directory(directory), spans(spans), resources(resources), error(error) {}

    bool Table(uint32_t offset, int level, ResourcePath path);

private:
    bool Entry(const ResourceDirectoryEntry& entry, uint64_t at, int level, ResourcePath path, bool firstLanguage);
    bool Data(uint32_t offset, ResourcePath path, bool firstLanguage);
    const unsigned char* Inside(uint64_t offset, uint64_t length) const;

    const PeImageView& image;
    DataDirectory directory;
    const std::vector<PeSpan>& spans;
    PeResources& resources;
    std::string& error;
    std::set<uint32_t> tablesSeen;
    uint32_t entriesSeen = 0;
};

// Bytes at an offset into the resource directory, or null unless they lie in it.
const unsigned char* ResourceWalk::Inside(uint64_t offset, uint64_t length) const {
    return Fits(offset, length, directory.size) ? image.At(directory.rva + offset, length) : nullptr;
}

bool ResourceWalk::Table(uint32_t offset, int level, ResourcePath path) {
    if (!tablesSeen.insert(offset).second) {
        error = "malformed: the resource table at offset " + PeHex(offset) + " is reached twice (a loop)";
        return false;
    }
    const unsigned char* header = Inside(offset, ResourceDirectoryTable::Size);
    if (header == nullptr) {
        error = "malformed: the resource table at offset " + PeHex(offset) + " lies outside the resource directory";
        return false;
    }
    const ResourceDirectoryTable table = ResourceDirectoryTable::Read(header);
    const uint32_t count = uint32_t{table.numberOfNamedEntries} + table.numberOfIdEntries;
    const uint64_t entriesAt = uint64_t{offset} + ResourceDirectoryTable::Size;
    const unsigned char* entries = Inside(entriesAt, uint64_t{count} * ResourceDirectoryEntry::Size);
    if (entries == nullptr) {
        error = "malformed: the " + std::to_string(count) + " entries of the resource table at offset " +
                PeHex(offset) + " run past the resource directory";
        return false;
    }
    entriesSeen += count;
    if (entriesSeen > MaxResourceEntries) {
        error = "unsupported: more than " + std::to_string(MaxResourceEntries) + " resource entries";
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        const ResourceDirectoryEntry entry =
            ResourceDirectoryEntry::Read(entries + uint64_t{index} * ResourceDirectoryEntry::Size);
        if (!Entry(entry, entriesAt + uint64_t{index} * ResourceDirectoryEntry::Size, level, path, index == 0)) {
            return false;
        }
    }
    return true;
}

bool ResourceWalk::Entry(const ResourceDirectoryEntry& entry, uint64_t at, int level, ResourcePath path,
                         bool firstLanguage) {
    const bool leadsToTable = (entry.offsetToData & ResourceHighBit) != 0;
    const uint32_t target = entry.offsetToData & ~ResourceHighBit;
    if (leadsToTable != (level < LanguageLevel)) {
        error = "malformed: the resource entry at offset " + PeHex(at) +
                (leadsToTable ? " nests tables deeper than type, name and language"
                              : " leads to data above the language level");
        return false;
    }
    if (level == LanguageLevel) {
        return Data(target, path, firstLanguage);
    }
    path.numeric = path.numeric && (entry.nameOrId & ResourceHighBit) == 0;
    (level == 0 ? path.type : path.id) = entry.nameOrId;
    return Table(target, level + 1, path);
}

bool ResourceWalk::Data(uint32_t offset, ResourcePath path, bool firstLanguage) {
    const unsigned char* bytes = Inside(offset, ResourceDataEntry::Size);
    if (bytes == nullptr) {
        error =
            "malformed: the resource data entry at offset " + PeHex(offset) + " lies outside the resource directory";
        return false;
    }
    const ResourceDataEntry data = ResourceDataEntry::Read(bytes);
    if (!Fits(data.dataRva, data.size, image.Size()) || !PeRangeReadable(spans, data.dataRva, data.size)) {
        error = "malformed: resource data (" + std::to_string(data.size) + " bytes at RVA " + PeHex(data.dataRva) +
                ") lies outside the readable sections of the image";
        return false;
    }
    if (path.numeric && firstLanguage) {
        resources.byType[path.type].emplace(path.id, PeResourceData{data.dataRva, data.size});
    }
    return true;
}

}  // namespace

bool ReadPeResources(const PeHeaders& headers, const PeImageView& image, const std::vector<PeSpan>& spans,
                     PeResources& resources, std::string& error) {
    resources = PeResources{};
    const DataDirectory directory = headers.directories[ResourceDirectoryIndex];
    if (directory.rva == 0) {
        return true;
    }
    return ResourceWalk(image, directory, spans, resources, error).Table(0, 0, ResourcePath{});
}
