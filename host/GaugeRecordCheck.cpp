#include "host/GaugeRecordCheck.h"

#include <algorithm>

#include "frame/ElementRecords.h"
#include "frame/PanelServices.h"
#include "host/ElementKinds.h"

namespace {

constexpr size_t MostElements = 10000;
constexpr int DeepestTree = 1000;
constexpr size_t LongestList = 1000;
constexpr size_t LongestFailureList = 256;
constexpr size_t LongestGaugeName = 255;
constexpr int MostMouseEntries = 4096;

template <typename Pointer>
uintptr_t Value(Pointer pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

template <typename Routine>
const void* Code(Routine routine) {
    return reinterpret_cast<const void*>(routine);
}

struct TreeCheck {
    const ModuleMemory& memory;
    const std::vector<int32_t>* bitmapIds;
    bool hostRecords;
    std::vector<const ElementCommon*> seen;
    std::string error;

    std::string Name(const ElementCommon* element) const {
        return "element " + std::to_string(seen.size()) + " (" + memory.Where(Value(element)) + ")";
    }

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    bool Holds(const void* address, size_t size, unsigned access) const {
        return memory.Holds(address, size, access) || (hostRecords && InHostMemory(address, size, access));
    }

    bool Routine(const ElementCommon* element, const char* field, const void* routine) {
        return MayCall(memory, routine) ||
               Fail(Name(element) + " " + field + " " + HexValue(Value(routine)) + " is not code of the module");
    }

    bool Bitmap(const ElementCommon* element, int32_t id) {
        if (bitmapIds == nullptr || std::binary_search(bitmapIds->begin(), bitmapIds->end(), id)) {
            return true;
        }
        return Fail(Name(element) + " (kind " + std::to_string(element->kind) + ") needs bitmap " +
                    HexNumber(static_cast<uint32_t>(id)) + ", which the module does not have");
    }

    bool Bitmaps(const ElementKindRecord& kind, const ElementCommon* element) {
        std::string problem;
        for (int32_t id : kind.bitmaps(*element, problem)) {
            if (!Bitmap(element, id)) {
                return false;
            }
        }
        return problem.empty() || Fail(Name(element) + " " + problem);
    }

    bool Callbacks(const ElementKindRecord& kind, const ElementCommon* element) {
        const ElementCallbacks callbacks = kind.callbacks(*element);
        for (int k = 0; k < callbacks.count; ++k) {
            if (!Routine(element, callbacks.names[k], callbacks.routines[k])) {
                return false;
            }
        }
        return true;
    }

    bool FailureList(const ElementCommon* element) {
        const FailureEntry* entry = element->failureList;
        for (size_t k = 0; entry != nullptr && k < LongestFailureList; ++k, ++entry) {
            if (!Holds(entry, sizeof *entry, MemoryRead)) {
                return Fail(Name(element) + " failure list entry " + std::to_string(k) + " at " +
                            HexValue(Value(entry)) + " lies outside the module");
            }
            if (entry->system == 0) {
                return true;
            }
        }
        return entry == nullptr ||
               Fail(Name(element) + " failure list at " + HexValue(Value(element->failureList)) + " has no end");
    }

    bool Visit(const ElementCommon* element, int depth) {
        if (depth > DeepestTree || seen.size() >= MostElements) {
            return Fail("the element tree is too deep or too large");
        }
        if (!Holds(element, sizeof(ElementCommon), MemoryRead | MemoryWrite)) {
            return Fail(Name(element) + " record " + HexValue(Value(element)) +
                        " is not writable memory of the module");
        }
        if (std::find(seen.begin(), seen.end(), element) != seen.end()) {
            return Fail(Name(element) + " is reached twice in the element tree");
        }
        const ElementKindRecord* kind = ElementKindRecordOf(element->kind);
        if (kind == nullptr) {
            return Fail(Name(element) + " has unknown kind " + std::to_string(element->kind));
        }
        if (!Holds(element, kind->recordSize, MemoryRead | MemoryWrite)) {
            return Fail(Name(element) + " record of kind " + std::to_string(element->kind) +
                        " runs past the module's writable memory");
        }
        if (!Callbacks(*kind, element) || !Bitmaps(*kind, element) || !FailureList(element)) {
            return false;
        }
        seen.push_back(element);
        return List(element->nextElements, depth, element);
    }

    bool List(ElementCommon* const* list, int depth, const ElementCommon* owner) {
        for (size_t k = 0; list != nullptr; ++k, ++list) {
            if (k >= LongestList || !Holds(list, sizeof *list, MemoryRead)) {
                return Fail((owner != nullptr ? "the next list of element " + std::to_string(seen.size() - 1)
                                              : std::string("the header's element list")) +
                            " reaches " + HexValue(Value(list)) + ", outside the module, before its end");
            }
            if (*list == nullptr) {
                return true;
            }
            if (!Visit(*list, depth + 1)) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

bool CheckElementTree(const ModuleMemory& memory, const ElementCommon* root, const std::vector<int32_t>* bitmapIds,
                      std::string& error, bool hostRecords) {
    TreeCheck check{memory, bitmapIds, hostRecords, {}, {}};
    if (root == nullptr) {
        error = "the element tree has no root";
        return false;
    }
    if (!check.Visit(root, 0)) {
        error = check.error;
        return false;
    }
    return true;
}

bool CheckMouseList(const ModuleMemory& memory, const MouseRect* list, std::string& error, bool hostRecords) {
    for (int k = 0; k < MostMouseEntries; ++k) {
        const MouseRect* entry = list + k;
        if (!memory.Holds(entry, sizeof *entry, MemoryRead) &&
            !(hostRecords && InHostMemory(entry, sizeof *entry, MemoryRead))) {
            error = "mouse list entry " + std::to_string(k) + " at " + HexValue(Value(entry)) +
                    " is not memory of the module";
            return false;
        }
        if (!MayCall(memory, Code(entry->routine))) {
            error = "mouse list entry " + std::to_string(k) + " routine " + HexValue(Value(entry->routine)) +
                    " is not code of the module";
            return false;
        }
        if (entry->kind == MouseListEnd) {
            return true;
        }
    }
    error = "the mouse list at " + HexValue(Value(list)) + " has no end within " + std::to_string(MostMouseEntries) +
            " entries";
    return false;
}

namespace {

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool CheckHeader(const ModuleMemory& memory, const GaugeHeader* header, const std::vector<int32_t>& bitmapIds,
                 std::string& error) {
    if (!memory.Holds(header, sizeof *header, MemoryRead)) {
        return Fail(error, "Linkage's gauge header " + HexValue(Value(header)) + " is not memory of the module");
    }
    if (header->headerVersion != GaugeHeaderVersion) {
        return Fail(error, "the gauge header carries version " + std::to_string(header->headerVersion) + ", not " +
                               std::to_string(GaugeHeaderVersion));
    }
    if (header->gaugeName != nullptr && !memory.TextLength(header->gaugeName, LongestGaugeName)) {
        return Fail(error, "the gauge header's name " + HexValue(Value(header->gaugeName)) +
                               " is no text of at most " + std::to_string(LongestGaugeName) +
                               " characters in the module");
    }
    const std::pair<const char*, const void*> routines[] = {
        {"query", Code(header->queryRoutine)},   {"install", Code(header->installRoutine)},
        {"initialize", Code(header->initializeRoutine)}, {"update", Code(header->updateRoutine)},
        {"generate", Code(header->generateRoutine)},     {"draw", Code(header->drawRoutine)},
        {"kill", Code(header->killRoutine)},
    };
    for (const auto& [name, routine] : routines) {
        if (!MayCall(memory, routine)) {
            return Fail(error, std::string("the gauge header's ") + name + " routine " + HexValue(Value(routine)) +
                                   " is not code of the module");
        }
    }
    // Read by name: the header is packed.
    ElementList* const list = header->elementList;
    if (!memory.Holds(list, sizeof *list, MemoryRead)) {
        return Fail(error, "the gauge header's element list " + HexValue(Value(list)) +
                               " is not memory of the module");
    }
    if (*list == nullptr) {
        return Fail(error, "the gauge header's element list is empty");
    }
    TreeCheck check{memory, &bitmapIds, false, {}, {}};
    return check.List(list, 0, nullptr) || Fail(error, check.error);
}

}  // namespace

bool CheckGaugeRecords(const ModuleMemory& memory, const ::Linkage* linkage, const ::ImportTable* importTable,
                       const std::vector<int32_t>& bitmapIds, std::string& error) {
    if (!memory.Holds(linkage, sizeof *linkage, MemoryRead)) {
        return Fail(error, "Linkage at " + HexValue(Value(linkage)) + " is not memory of the module");
    }
    if (!memory.Holds(importTable, sizeof *importTable, MemoryRead | MemoryWrite)) {
        return Fail(error, "ImportTable at " + HexValue(Value(importTable)) + " is not writable memory of the module");
    }
    if (linkage->moduleId != LinkageModuleId) {
        return Fail(error, "Linkage carries module number " + HexNumber(static_cast<uint32_t>(linkage->moduleId)) +
                               ", not " + HexNumber(LinkageModuleId));
    }
    if (importTable->entryId != ImportTableEntryId) {
        return Fail(error, "ImportTable carries entry number " +
                               HexNumber(static_cast<uint32_t>(importTable->entryId)) + ", not " +
                               HexNumber(ImportTableEntryId));
    }
    if (!MayCall(memory, Code(linkage->moduleInit)) || !MayCall(memory, Code(linkage->moduleDeinit))) {
        return Fail(error, "Linkage's module routines " + HexValue(Value(linkage->moduleInit)) + ", " +
                               HexValue(Value(linkage->moduleDeinit)) + " are not code of the module");
    }
    if (linkage->gauges[0] == nullptr) {
        return Fail(error, "Linkage names no gauge header");
    }
    return CheckHeader(memory, linkage->gauges[0], bitmapIds, error);
}
