#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Counts the heap allocations that the code of chosen modules, the gauges,
// makes. An allocation is a gauge's when, walking its call stack outward from
// the allocator, the first frame in one of our own modules (this executable
// with the host, the stand-in library, a gauge) lies in a gauge: what the host
// or the stand-in allocate while serving a gauge is theirs, and what a gauge
// allocates inside a callback that a host service makes is the gauge's.
// Frames in system libraries (C, C++, the loader, the sanitizer runtime) are
// walked through, so a gauge's call to a library routine that allocates counts.
namespace allocations {

// A gauge module by its file name ("dravelo.so"); it may be loaded later.
void MarkGaugeModule(const char* fileName);

// Allocations are looked at on this thread while one of these lives.
class Counting {
public:
    Counting();
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};

size_t GaugeAllocationCount();
// Allocations of the host or the stand-in made while serving a gauge (a gauge
// frame further out on the stack): more than none shows that the counter was
// live and knew the gauge's frames.
size_t ServedAllocationCount();
// Every allocation on the counting thread, whoever made it.
size_t AllocationCount();
void ResetCount();

// Where the first counted allocations came from: the gauge frame, as module
// file and offset.
std::vector<std::string> GaugeAllocationSites();
// Where the first of every allocation came from: the first frame in one of
// our own modules, or none when no such frame is on the stack.
std::vector<std::string> AllocationSites();

}  // namespace allocations
