#pragma once

#include <cstddef>
#include <cstdint>

// Whole pages of the host's own that a gauge is handed: records it may only
// read, and buffers it writes into that end where a guard page begins, so
// that a write past their end faults in the gauge's call instead of landing
// in the host's heap. WebAssembly has no page protection: there they are
// plain allocations.
class GuardedPages {
public:
    // Room for bytes, ending where an inaccessible guard page begins.
    explicit GuardedPages(size_t bytes);
    ~GuardedPages();
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // The room asked for, its last byte just before the guard.
    char* Bytes() const { return bytes; }
    size_t Size() const { return size; }
    bool Valid() const { return bytes != nullptr; }
    // Whether address lies in the guard page after the room.
    bool InGuard(const void* address) const;
    // Whether [address, address + length) lies within the room.
    bool Holds(const void* address, size_t length) const {
        const auto at = reinterpret_cast<uintptr_t>(address);
        const auto begin = reinterpret_cast<uintptr_t>(bytes);
        return bytes != nullptr && at >= begin && at - begin <= size && length <= size - (at - begin);
    }

    // The room becomes read-only, or writable again.
    void ReadOnly(bool readOnly);

private:
    char* mapping = nullptr;
    size_t mappingSize = 0;
    char* bytes = nullptr;
    size_t size = 0;
};
