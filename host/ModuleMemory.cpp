#include "host/ModuleMemory.h"

#include <link.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

ModuleMemory::ModuleMemory(std::string name, uintptr_t base, std::vector<MemoryRange> ranges)
    : name(std::move(name)), base(base), ranges(std::move(ranges)) {
    std::sort(this->ranges.begin(), this->ranges.end(),
              [](const MemoryRange& a, const MemoryRange& b) { return a.begin < b.begin; });
}

bool ModuleMemory::Holds(const void* address, size_t size, unsigned access) const {
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    if (at == 0 || at + size < at) {
        return false;
    }
    const uintptr_t end = at + std::max<size_t>(size, 1);
    // Records on the stack lie beyond the module: no range need be walked.
    if (ranges.empty() || at < ranges.front().begin || end > ranges.back().end) {
        return false;
    }
    for (const MemoryRange& range : ranges) {
        if (at < range.begin) {
            return false;
        }
        if (at < range.end) {
            if ((range.access & access) != access) {
                return false;
            }
            if (end <= range.end) {
                return true;
            }
            at = range.end;
        }
    }
    return false;
}

std::optional<size_t> ModuleMemory::TextLength(const char* address, size_t maxLength) const {
    for (size_t length = 0; length <= maxLength; ++length) {
        if (!Holds(address + length, 1, MemoryRead)) {
            return std::nullopt;
        }
        if (address[length] == '\0') {
            return length;
        }
    }
    return std::nullopt;
}

std::string ModuleMemory::Where(uintptr_t address) const {
    if (!Contains(reinterpret_cast<const void*>(address))) {
        return HexValue(address);
    }
    char text[32];
    std::snprintf(text, sizeof text, "+0x%zx", static_cast<size_t>(address - base));
    return name + text;
}

std::string HexValue(uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*zx", static_cast<int>(2 * sizeof value), static_cast<size_t>(value));
    return text;
}

std::string HexNumber(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

constinit thread_local Detail::StackBounds Detail::threadStack{};

const Detail::StackBounds& Detail::FindThreadStack() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
            threadStack = {reinterpret_cast<uintptr_t>(low), reinterpret_cast<uintptr_t>(low) + size};
        }
        pthread_attr_destroy(&attributes);
    }
    return threadStack;
}

namespace {

// The first object the dynamic loader lists is the program itself.
int ProgramSegments(dl_phdr_info* info, size_t, void* data) {
    auto& ranges = *static_cast<std::vector<MemoryRange>*>(data);
    for (ElfW(Half) k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        if (segment.p_type == PT_LOAD) {
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            const unsigned access = ((segment.p_flags & PF_R) != 0 ? MemoryRead : 0) |
                                    ((segment.p_flags & PF_W) != 0 ? MemoryWrite : 0) |
                                    ((segment.p_flags & PF_X) != 0 ? MemoryExecute : 0);
            ranges.push_back({begin, begin + segment.p_memsz, access});
        }
    }
    return 1;
}

const ModuleMemory& Program() {
    static const ModuleMemory program = [] {
        std::vector<MemoryRange> ranges;
#if defined(__EMSCRIPTEN__)
        // WebAssembly's one linear memory has no segments to tell apart.
        ranges.push_back({1, UINTPTR_MAX, MemoryRead | MemoryWrite});
#else
        dl_iterate_phdr(ProgramSegments, &ranges);
#endif
        return ModuleMemory("the host", 0, std::move(ranges));
    }();
    return program;
}

}  // namespace

bool InHostMemory(const void* address, size_t size, unsigned access) {
    return OnThreadStack(address, size) || Program().Holds(address, size, access);
}
