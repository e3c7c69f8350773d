#include "tests/robustness/ProcessMemory.h"

#include <cstdlib>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t sizePages = 0;
    size_t residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Modules and named-mapping views show with their path; anonymous memory is
// the allocators' (the sanitizer's comes and goes with its quarantine) and is
// counted by the heap measure instead.
size_t FileMappingCount() {
    std::ifstream maps("/proc/self/maps");
    size_t count = 0;
    for (std::string line; std::getline(maps, line);) {
        count += line.find(" /") != std::string::npos ? 1 : 0;
    }
    return count;
}

}  // namespace

ProcessMemory MeasureProcessMemory() {
    return {ResidentBytes(), FileMappingCount(), HeapInUse()};
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

bool UnderEmulator() {
    const char* emulated = std::getenv("GAUGE_EMULATED");
    return emulated != nullptr && *emulated != '\0';
}

void PrintTo(const ProcessMemory& memory, std::ostream* out) {
    *out << "{resident " << memory.residentBytes << " bytes, " << memory.fileMappings << " file mappings, heap "
         << memory.heapBytes << " bytes}";
}
