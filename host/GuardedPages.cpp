#include "host/GuardedPages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if !defined(__EMSCRIPTEN__)
size_t PageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}
#endif

}  // namespace

GuardedPages::GuardedPages(size_t bytes) : size(bytes) {
#if defined(__EMSCRIPTEN__)
    mapping = static_cast<char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    mappingSize = bytes;
    this->bytes = mapping;
#else
    const size_t page = PageSize();
    const size_t room = (bytes + page - 1) / page * page;
    void* mapped = mmap(nullptr, room + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED && mprotect(static_cast<char*>(mapped) + room, page, PROT_NONE) == 0) {
        mapping = static_cast<char*>(mapped);
        mappingSize = room + page;
        this->bytes = mapping + room - bytes;
        return;
    }
    if (mapped != MAP_FAILED) {
        munmap(mapped, room + page);
    }
    // Out of mappings: the room still, without its guard.
    this->bytes = static_cast<char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    size = this->bytes != nullptr ? bytes : 0;
#endif
}

GuardedPages::~GuardedPages() {
#if defined(__EMSCRIPTEN__)
    std::free(mapping);
#else
    if (mapping != nullptr) {
        munmap(mapping, mappingSize);
    } else {
        std::free(bytes);
    }
#endif
}

bool GuardedPages::InGuard(const void* address) const {
#if defined(__EMSCRIPTEN__)
    (void)address;
    return false;
#else
    const auto at = reinterpret_cast<uintptr_t>(address);
    const auto guard = reinterpret_cast<uintptr_t>(bytes + size);
    return mapping != nullptr && at >= guard && at - guard < PageSize();
#endif
}

void GuardedPages::ReadOnly(bool readOnly) {
#if defined(__EMSCRIPTEN__)
    (void)readOnly;
#else
    if (mapping != nullptr) {
        mprotect(mapping, mappingSize - PageSize(), readOnly ? PROT_READ : PROT_READ | PROT_WRITE);
    }
#endif
}
