#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/GaugeGuard.h"
#include "host/GaugeModule.h"
#include "winshim/NativeBitmaps.h"

namespace {

unsigned AccessOf(ElfW(Word) flags) {
    return ((flags & PF_R) != 0 ? MemoryRead : 0) | ((flags & PF_W) != 0 ? MemoryWrite : 0) |
           ((flags & PF_X) != 0 ? MemoryExecute : 0);
}

// The part of ranges in [begin, end) loses write access: the loader makes it
// read-only once it has relocated it.
void TakeWriteAway(std::vector<MemoryRange>& ranges, uintptr_t begin, uintptr_t end) {
    std::vector<MemoryRange> split;
    for (const MemoryRange& range : ranges) {
        if (range.end <= begin || range.begin >= end) {
            split.push_back(range);
            continue;
        }
        if (range.begin < begin) {
            split.push_back({range.begin, begin, range.access});
        }
        split.push_back({std::max(range.begin, begin), std::min(range.end, end), range.access & ~MemoryWrite});
        if (range.end > end) {
            split.push_back({end, range.end, range.access});
        }
    }
    ranges = std::move(split);
}

struct SegmentSearch {
    const link_map* map;
    std::vector<MemoryRange> ranges;
};

// The loaded segments of the object the dynamic loader knows as map.
int CollectSegments(dl_phdr_info* info, size_t, void* data) {
    auto& search = *static_cast<SegmentSearch*>(data);
    if (info->dlpi_addr != search.map->l_addr || info->dlpi_name == nullptr ||
        std::strcmp(info->dlpi_name, search.map->l_name) != 0) {
        return 0;
    }
    for (ElfW(Half) k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        if (segment.p_type == PT_LOAD) {
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            search.ranges.push_back({begin, begin + segment.p_memsz, AccessOf(segment.p_flags)});
        }
    }
    for (ElfW(Half) k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        if (segment.p_type == PT_GNU_RELRO) {
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            TakeWriteAway(search.ranges, begin, begin + segment.p_memsz);
        }
    }
    return 1;
}

ModuleMemory MemoryOf(void* handle, const std::string& path) {
#if defined(__EMSCRIPTEN__)
    // A side module's data lies anywhere in the one linear memory and its
    // routines are indices into the function table, not addresses: the
    // module holds them all.
    (void)handle;
    return ModuleMemory(std::filesystem::path(path).filename().string(), 0,
                        {{1, UINTPTR_MAX, MemoryRead | MemoryWrite | MemoryExecute}});
#else
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return {};
    }
    SegmentSearch search{map, {}};
    dl_iterate_phdr(CollectSegments, &search);
    return ModuleMemory(std::filesystem::path(path).filename().string(), map->l_addr, std::move(search.ranges));
#endif
}

class SharedObjectModule final : public GaugeModule {
public:
    SharedObjectModule(void* handle, ::Linkage* linkage, ::ImportTable* importTable, ModuleMemory memory)
        : handle(handle), linkage(linkage), importTable(importTable), memory(std::move(memory)) {}
    ~SharedObjectModule() override {
        if (!abandoned) {
            dlclose(handle);
        }
    }

    void* Handle() const override { return handle; }
    ::Linkage* LinkageRecord() const override { return linkage; }
    ::ImportTable* ImportTableRecord() const override { return importTable; }

    bool Contains(const void* address) const override {
        Dl_info ours{};
        Dl_info theirs{};
        return dladdr(linkage, &ours) != 0 && dladdr(address, &theirs) != 0 &&
               ours.dli_fbase == theirs.dli_fbase;
    }

    std::vector<ModuleBitmap> Bitmaps(std::vector<std::string>& errors) const override {
        std::vector<ModuleBitmap> bitmaps;
        const auto* table = static_cast<const NativeBitmap*>(dlsym(handle, NativeBitmapsSymbol));
        if (table == nullptr) {
            errors.push_back("the module exports no NativeBitmaps table");
            return bitmaps;
        }
        for (; table->bytes != nullptr; ++table) {
            bitmaps.push_back({table->resourceId, table->bytes, table->size, true});
        }
        return bitmaps;
    }

    const ModuleMemory& Memory() const override { return memory; }
    void Abandon() override { abandoned = true; }

private:
    void* handle;
    ::Linkage* linkage;
    ::ImportTable* importTable;
    ModuleMemory memory;
    bool abandoned = false;
};

}  // namespace

std::unique_ptr<GaugeModule> LoadSharedObjectModule(const std::string& path, std::string& error) {
    // The loader runs the module's constructors: the gauge's own code.
    void* handle = nullptr;
    auto open = [&] { handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); };
    GaugeGuard::Fault fault;
    const std::string name = std::filesystem::path(path).filename().string();
    if (!GaugeGuard::RunAnnouncedCall(open, name, {"its constructors"}, fault)) {
        // Left loaded: closing it would run more of its code.
        error = name + ": its constructors " + GaugeGuard::Describe(fault, ModuleMemory()) + "; not loaded";
        return nullptr;
    }
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown");
        return nullptr;
    }
    auto* linkage = static_cast<::Linkage*>(dlsym(handle, "Linkage"));
    auto* importTable = static_cast<::ImportTable*>(dlsym(handle, "ImportTable"));
    if (linkage == nullptr || importTable == nullptr) {
        dlclose(handle);
        error = path + " exports no Linkage or no ImportTable";
        return nullptr;
    }
    return std::make_unique<SharedObjectModule>(handle, linkage, importTable, MemoryOf(handle, path));
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The simulator's file system ignores case: a .gau named in any case is found
// if its folder holds it in one case only.
std::string GauFileIgnoringCase(const std::string& path) {
    if (access(path.c_str(), F_OK) == 0) {
        return path;
    }
    const std::filesystem::path wanted(path);
    std::error_code error;
    std::string found;
    const std::filesystem::path folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (SameIgnoringCase(entry.path().filename().string(), wanted.filename().string())) {
            if (!found.empty()) {
                return path;
            }
            found = entry.path().string();
        }
    }
    return found.empty() ? path : found;
}

}  // namespace

bool IsGauFile(std::string_view path) {
    return path.size() >= 4 && SameIgnoringCase(path.substr(path.size() - 4), ".gau");
}

// A FIFO or a device would block or feed the loader for ever: only a regular
// file is opened.
std::unique_ptr<GaugeModule> LoadGaugeModule(const std::string& named, std::string& error) {
    const std::string path = IsGauFile(named) ? GauFileIgnoringCase(named) : named;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = "cannot load " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot load " + path + ": " + (S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file");
        return nullptr;
    }
    if (IsGauFile(path)) {
        return LoadPeGaugeModule(path, error);
    }
    return LoadSharedObjectModule(path, error);
}
