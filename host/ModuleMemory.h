#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a loaded gauge module lives in memory and what each part of it may be
// used for: the mapped image of a .gau (its headers and sections), or the
// loaded segments of a native module. Every pointer a gauge hands the host is
// checked against it before the host follows it.
inline constexpr unsigned MemoryRead = 1;
inline constexpr unsigned MemoryWrite = 2;
inline constexpr unsigned MemoryExecute = 4;

struct MemoryRange {
    uintptr_t begin;
    uintptr_t end;    // one past the last byte
    unsigned access;  // MemoryRead, MemoryWrite, MemoryExecute
};

class ModuleMemory {
public:
    ModuleMemory() = default;
    // name: the module's file name, for messages; base: where offsets count from.
    ModuleMemory(std::string name, uintptr_t base, std::vector<MemoryRange> ranges);

    const std::string& Name() const { return name; }
    uintptr_t Base() const { return base; }

    // Whether every byte of [address, address + size) lies in the module with
    // at least this access; adjacent ranges join.
    bool Holds(const void* address, size_t size, unsigned access) const;
    bool Contains(const void* address) const { return Holds(address, 1, 0); }
    // Whether address is code of the module, where a routine may begin.
    bool IsCode(const void* address) const { return Holds(address, 1, MemoryExecute); }
    // The length of the NUL-terminated text at address if it lies in readable
    // memory of the module and is at most maxLength long.
    std::optional<size_t> TextLength(const char* address, size_t maxLength) const;

    // "dravelo.gau+0x1a2b" for an address in the module, "0x1234" elsewhere.
    std::string Where(uintptr_t address) const;

private:
    std::string name;
    uintptr_t base = 0;
    std::vector<MemoryRange> ranges;  // ascending, without overlap
};

// "0x0000abcd": a pointer as the gauge handed it.
std::string HexValue(uintptr_t value);
// "0x13": a number.
std::string HexNumber(uint32_t value);

namespace Detail {
struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
};
// Found at the thread's first question, then read in place: a lookup of a
// record on the stack asks at every call.
extern constinit thread_local StackBounds threadStack;
const StackBounds& FindThreadStack();
}  // namespace Detail

// Whether [address, address + size) lies on the calling thread's stack, which
// a gauge may hand the host records from.
inline bool OnThreadStack(const void* address, size_t size) {
    const Detail::StackBounds& bounds =
        Detail::threadStack.high != 0 ? Detail::threadStack : Detail::FindThreadStack();
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return at >= bounds.low && at < bounds.high && size <= bounds.high - at;
}

// Whether it lies in the host's own memory with that access: the calling
// thread's stack, or the host program's loaded segments (a host may hand
// the services records of its own).
bool InHostMemory(const void* address, size_t size, unsigned access);
