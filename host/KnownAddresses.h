#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Addresses that passed one check against the loaded module's memory, kept
// while it stays loaded: a gauge hands the same few over at every update, and
// the module's ranges do not change. A slot holds the last address that fell
// in it, so the room stays fixed however many a gauge hands over.
class KnownAddresses {
public:
    bool Has(const void* address) const { return address != nullptr && slots[SlotOf(address)] == address; }
    void Add(const void* address) { slots[SlotOf(address)] = address; }
    void Clear() { slots.fill(nullptr); }

private:
    static constexpr size_t Slots = 64;
    static size_t SlotOf(const void* address) { return (reinterpret_cast<uintptr_t>(address) >> 4) % Slots; }

    std::array<const void*, Slots> slots{};
};
