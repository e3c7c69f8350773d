#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A gauge module held loaded for the whole fuzzing run, and the image of its
// writable data as it stood right after it was loaded.
//
// libFuzzer registers a module's coverage counters by address when the module
// is loaded and never forgets them, so a module unloaded and loaded again at
// another address (which happens after some thousands of cycles) would leave
// it reading unmapped memory. Instead the module stays mapped: the host's own
// load and unload only count references, and before each input the module's
// writable sections (its static records and variables, which are all of a
// gauge's state: it allocates nothing) are put back as they were after the
// first load. The coverage counters and the sections made read-only after
// relocation are left alone.
class ModuleImage {
public:
    // Loads the module and takes its image; false with a reason on failure.
    bool Capture(const std::string& path, std::string& error);
    // The module's writable data as right after the load.
    void Restore() const;

private:
    struct Region {
        uint8_t* address;
        std::vector<uint8_t> bytes;
    };
    void* handle = nullptr;
    std::vector<Region> regions;
};
