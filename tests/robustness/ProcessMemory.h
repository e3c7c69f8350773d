#pragma once

#include <cstddef>
#include <ostream>

// What the process holds, to compare before and after a long run.
struct ProcessMemory {
    size_t residentBytes;  // from /proc/self/statm
    size_t fileMappings;   // mappings of files and shared memory in /proc/self/maps
    size_t heapBytes;      // allocated and not yet freed
};

ProcessMemory MeasureProcessMemory();

// Under AddressSanitizer freed blocks wait in its quarantine, so the resident
// size says nothing about leaks there; the heap count still does.
bool UnderAddressSanitizer();

// Under qemu-user the resident size is the emulator's, which keeps its
// translations of every freshly mapped copy of a module's code; the 32-bit
// suites run there with GAUGE_EMULATED set.
bool UnderEmulator();

void PrintTo(const ProcessMemory& memory, std::ostream* out);
