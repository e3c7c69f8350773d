#include "fuzz/ModuleImage.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct Range {
    uintptr_t start;
    uintptr_t end;
    bool Overlaps(uintptr_t otherStart, uintptr_t otherEnd) const { return otherStart < end && start < otherEnd; }
};

// The globals of an instrumented module are separated by poisoned redzones:
// copying them whole must bypass AddressSanitizer, and a plain loop would be
// turned into a call of the checked memcpy. The redzones' own bytes are data
// like any other here; only their shadow marks them.
__attribute__((no_sanitize("address", "undefined"))) void CopyUnchecked(uint8_t* to, const uint8_t* from,
                                                                         size_t size) {
    volatile uint8_t* target = to;
    for (size_t i = 0; i < size; ++i) {
        target[i] = from[i];
    }
}

__attribute__((no_sanitize("address", "undefined"))) void ReadUnchecked(uint8_t* to, const uint8_t* from,
                                                                         size_t size) {
    const volatile uint8_t* source = from;
    for (size_t i = 0; i < size; ++i) {
        to[i] = source[i];
    }
}

template <typename Record>
bool Read(const std::vector<char>& file, size_t offset, Record& record) {
    if (offset > file.size() || file.size() - offset < sizeof record) {
        return false;
    }
    std::memcpy(&record, file.data() + offset, sizeof record);
    return true;
}

}  // namespace

bool ModuleImage::Capture(const std::string& path, std::string& error) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown");
        return false;
    }
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        error = "no link map for " + path;
        return false;
    }
    const uintptr_t base = map->l_addr;

    std::ifstream stream(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (!Read(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        error = path + " is not a 64-bit ELF file";
        return false;
    }

    // What the loader makes read-only after relocation is never written again.
    std::vector<Range> readOnlyAfterLoad;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (!Read(file, header.e_phoff + i * header.e_phentsize, segment)) {
            error = path + ": truncated program headers";
            return false;
        }
        if (segment.p_type == PT_GNU_RELRO) {
            readOnlyAfterLoad.push_back({base + segment.p_vaddr, base + segment.p_vaddr + segment.p_memsz});
        }
    }

    Elf64_Shdr names{};
    if (!Read(file, header.e_shoff + size_t{header.e_shstrndx} * header.e_shentsize, names)) {
        error = path + ": no section names";
        return false;
    }
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!Read(file, header.e_shoff + i * header.e_shentsize, section)) {
            error = path + ": truncated section headers";
            return false;
        }
        const bool writable = (section.sh_flags & SHF_ALLOC) != 0 && (section.sh_flags & SHF_WRITE) != 0 &&
                              (section.sh_flags & SHF_TLS) == 0 && section.sh_size > 0;
        if (!writable || names.sh_offset + section.sh_name >= file.size()) {
            continue;
        }
        const std::string name = file.data() + names.sh_offset + section.sh_name;
        // libFuzzer's counters: coverage of this run, not state of the gauge.
        if (name.starts_with("__sancov")) {
            continue;
        }
        const uintptr_t start = base + section.sh_addr;
        const uintptr_t end = start + section.sh_size;
        bool fixed = false;
        for (const Range& range : readOnlyAfterLoad) {
            fixed = fixed || range.Overlaps(start, end);
        }
        if (fixed) {
            continue;
        }
        Region region{reinterpret_cast<uint8_t*>(start), std::vector<uint8_t>(section.sh_size)};
        ReadUnchecked(region.bytes.data(), region.address, region.bytes.size());
        regions.push_back(std::move(region));
    }
    if (regions.empty()) {
        error = path + " has no writable data";
        return false;
    }
    return true;
}

void ModuleImage::Restore() const {
    for (const Region& region : regions) {
        CopyUnchecked(region.address, region.bytes.data(), region.bytes.size());
    }
}
