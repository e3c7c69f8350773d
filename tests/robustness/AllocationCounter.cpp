/*
 * Counts heap allocations made on a thread while a Counting object is alive there, and attributes
 * each one by walking its call stack. Every allocation entry point, either the replaced malloc
 * family or the sanitizer hook, reaches NoteAllocation, which maps each frame to its loaded
 * object. An allocation whose first host or gauge frame is a gauge counts as the gauge's; one
 * where a host frame comes before a gauge frame counts as served to the gauge. Gauge files must be
 * registered with MarkGaugeModule before counting; the constructor records the host objects and
 * arms the thread, and ResetCount clears the process-wide counters and site lists.
 */
#include "tests/robustness/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "winshim/Windows.h"

// The hook and everything it calls must not allocate, and must not count
// itself: its code sits in a section of its own, whose frames the walk skips.
#define ALLOCATION_HOOK __attribute__((section("allocation_hook"), noinline))

// The linker defines these bounds for a section whose name is a valid identifier, which is what
// lets InHook recognise frames inside hook code.
extern "C" const char __start_allocation_hook[];
extern "C" const char __stop_allocation_hook[];

namespace {

// Fixed limits keep the hook free of allocation; gauges and sites beyond them are dropped while
// the counts keep rising.
constexpr int MaximumGauges = 8;
constexpr int MaximumSites = 16;
constexpr int MaximumFrames = 128;

constinit const char* gaugeFiles[MaximumGauges] = {};
constinit int gaugeFileCount = 0;

constinit size_t gaugeAllocations = 0;
constinit size_t servedAllocations = 0;
constinit size_t anyAllocations = 0;
// A counted allocation's gauge frame, kept as file and offset: the module
// may be gone by the time it is reported.
struct Site {
    // Names longer than 127 characters are truncated; the last byte is never written, so it keeps
    // its initial zero as the terminator.
    char file[128];
    uintptr_t offset;
};
constinit Site sites[MaximumSites] = {};
constinit int siteCount = 0;
constinit Site anySites[MaximumSites] = {};
constinit int anySiteCount = 0;

constinit thread_local bool armed = false;
constinit thread_local bool inHook = false;

ALLOCATION_HOOK bool InHook(const void* frame) {
    const auto* at = static_cast<const char*>(frame);
    return at >= __start_allocation_hook && at < __stop_allocation_hook;
}

ALLOCATION_HOOK bool EndsWith(const char* text, const char* tail) {
    const size_t textLength = std::strlen(text);
    const size_t tailLength = std::strlen(tail);
    // The tail must be the whole path or follow a '/': "gauge.so" matches "/lib/gauge.so" but not
    // "/lib/mygauge.so".
    return textLength >= tailLength && std::strcmp(text + textLength - tailLength, tail) == 0 &&
           (textLength == tailLength || text[textLength - tailLength - 1] == '/');
}

ALLOCATION_HOOK bool IsGauge(const link_map* module) {
    for (int i = 0; i < gaugeFileCount; ++i) {
        if (module->l_name != nullptr && EndsWith(module->l_name, gaugeFiles[i])) {
            return true;
        }
    }
    return false;
}

// This executable (the host, the tests) and the stand-in library.
constinit const link_map* hostModules[2] = {};

ALLOCATION_HOOK bool IsHost(const link_map* module) {
    return module == hostModules[0] || module == hostModules[1];
}

// The loaded object that holds an address, found without locks or a search
// of symbol tables; null outside every object.
ALLOCATION_HOOK const link_map* ModuleOf(const void* address) {
    dl_find_object found{};
    // Returns 0 only when the address falls inside a loaded object.
    return _dl_find_object(const_cast<void*>(address), &found) == 0 ? found.dlfo_link_map : nullptr;
}

ALLOCATION_HOOK void NoteSite(Site (&list)[MaximumSites], int& count, const link_map* module, const void* frame) {
    if (count < MaximumSites) {
        Site& site = list[count++];
        std::strncpy(site.file, module->l_name, sizeof site.file - 1);
        // The offset from the load base is what addr2line expects, as Named suggests.
        site.offset = reinterpret_cast<uintptr_t>(frame) - module->l_addr;
    }
}

ALLOCATION_HOOK void NoteAllocation() {
    // inHook blocks re-entry, so an allocation made by anything the hook calls is ignored instead
    // of recursing.
    if (!armed || inHook) {
        return;
    }
    inHook = true;
    ++anyAllocations;
    void* frames[MaximumFrames];
    const int depth = backtrace(frames, MaximumFrames);
    bool byHost = false;
    bool anySiteNoted = false;
    for (int i = 0; i < depth; ++i) {
        // Frames inside the hook section are skipped, so the hook never counts itself.
        const link_map* module = InHook(frames[i]) ? nullptr : ModuleOf(frames[i]);
        if (module == nullptr) {
            continue;
        }
        // The first host or gauge frame is recorded for every counted allocation, whatever its
        // classification below.
        if (!anySiteNoted && (IsHost(module) || IsGauge(module))) {
            NoteSite(anySites, anySiteCount, module, frames[i]);
            anySiteNoted = true;
        }
        // Frames are walked innermost first. For libc, gauge, the allocation is the gauge's; for
        // libc, host, gauge, it is served; for host frames alone, only anyAllocations grows.
        if (byHost) {
            if (IsGauge(module)) {
                ++servedAllocations;
                break;
            }
        } else if (IsGauge(module)) {
            ++gaugeAllocations;
            NoteSite(sites, siteCount, module, frames[i]);
            break;
        } else {
            // A frame from some other library before the first host frame leaves byHost false;
            // once a host frame is seen, it stays true.
            byHost = IsHost(module);
        }
    }
    inHook = false;
}

// The first backtrace loads the unwinder, which allocates: done before
// anything is counted.
void PrimeBacktrace() {
    // Called from the constructor before arming, so the unwinder's own allocation is never
    // counted.
    void* frames[4];
    backtrace(frames, 4);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns malloc; it tells us of every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                           void (*freeHook)(const volatile void*));

namespace {

ALLOCATION_HOOK void OnMalloc(const volatile void*, size_t) {
    NoteAllocation();
}

void OnFree(const volatile void*) {}

// The hooks are installed during static initialisation; the result is only kept so the call runs.
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

// Our own allocator entry points for the whole process, handing on to the C
// library's. Frees are not counted: a gauge that frees has allocated first.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

// These definitions take the place of the C library's for the whole process; the allocation is
// noted even when it fails.
ALLOCATION_HOOK void* malloc(size_t size) noexcept {
    void* block = __libc_malloc(size);
    NoteAllocation();
    return block;
}

ALLOCATION_HOOK void* calloc(size_t count, size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    NoteAllocation();
    return block;
}

// Every realloc counts, even one that shrinks the block.
ALLOCATION_HOOK void* realloc(void* block, size_t size) noexcept {
    void* moved = __libc_realloc(block, size);
    NoteAllocation();
    return moved;
}

ALLOCATION_HOOK void* memalign(size_t alignment, size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    NoteAllocation();
    return block;
}

ALLOCATION_HOOK void* aligned_alloc(size_t alignment, size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    NoteAllocation();
    return block;
}

ALLOCATION_HOOK int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    // Rejects alignments that are not a power of two or not a multiple of the pointer size,
    // leaving block untouched and counting nothing.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* aligned = __libc_memalign(alignment, size);
    NoteAllocation();
    if (aligned == nullptr) {
        return ENOMEM;
    }
    *block = aligned;
    return 0;
}

void free(void* block) noexcept {
    __libc_free(block);
}
}

#endif

namespace allocations {

void MarkGaugeModule(const char* fileName) {
    // Only the pointer is stored, so the caller's string must outlive the counting.
    if (gaugeFileCount < MaximumGauges) {
        gaugeFiles[gaugeFileCount++] = fileName;
    }
}

Counting::Counting() {
    PrimeBacktrace();
    // The host objects are the one holding this code and the one holding CreateFileMappingA.
    hostModules[0] = ModuleOf(reinterpret_cast<const void*>(&InHook));
    hostModules[1] = ModuleOf(reinterpret_cast<const void*>(&CreateFileMappingA));
    // Arming comes last, after priming and the module lookups, and applies to this thread only.
    armed = true;
}

Counting::~Counting() {
    armed = false;
}

size_t GaugeAllocationCount() {
    return gaugeAllocations;
}

size_t ServedAllocationCount() {
    return servedAllocations;
}

size_t AllocationCount() {
    return anyAllocations;
}

void ResetCount() {
    gaugeAllocations = 0;
    servedAllocations = 0;
    anyAllocations = 0;
    // The site lists are cleared by their counts alone, and old entries are overwritten as new
    // sites arrive.
    siteCount = 0;
    anySiteCount = 0;
}

namespace {

std::vector<std::string> Named(const Site (&list)[MaximumSites], int count) {
    std::vector<std::string> named;
    for (int i = 0; i < count; ++i) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "+0x%zx", static_cast<size_t>(list[i].offset));
        // The dynamic linker gives the main program an empty name, which is shown here as the test
        // executable.
        const std::string file = list[i].file[0] != '\0' ? list[i].file : "the test executable";
        named.push_back(file + offset + " (addr2line -e)");
    }
    return named;
}

}  // namespace

std::vector<std::string> GaugeAllocationSites() {
    return Named(sites, siteCount);
}

std::vector<std::string> AllocationSites() {
    return Named(anySites, anySiteCount);
}

}  // namespace allocations
