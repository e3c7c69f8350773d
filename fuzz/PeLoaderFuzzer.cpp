#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/pe/PeModule.h"

// The PE loader on any bytes, seeded with the shipped .gau files: it refuses
// them with a one-line reason, or hands out exports and resources that lie
// inside the image and can be read to their last byte.

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "PE loader invariant broken: %s\n", what);
    std::abort();
}

// A distinct fake address for every name. Functions named from 'x' are ones
// the host lacks, and from 'y' ones it has beyond 4 GiB on a 64-bit host.
uintptr_t FakeAddress(std::string_view dll, std::string_view function) {
    if (function.front() == 'x') {
        return 0;
    }
    if (function.front() == 'y') {
        return static_cast<uintptr_t>(UINTPTR_MAX);
    }
    uint32_t hash = 2166136261u;
    for (const std::string_view text : {dll, function}) {
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
    }
    return 0x10000000u | (hash & 0x0FFFFFF0u);
}

void CheckExports(const PeModule& module) {
    for (const uint32_t ordinal : module.ExportOrdinals()) {
        if (!module.Contains(module.ExportByOrdinal(ordinal))) {
            Broken("an export ordinal outside the image");
        }
    }
    for (const char* name : {"ImportTable", "Linkage"}) {
        const void* address = module.ExportByName(name);
        if (address != nullptr && !module.Contains(address)) {
            Broken("a named export outside the image");
        }
    }
}

// Where the resource bytes' sum goes, so that reading them is not optimised away.
volatile unsigned resourceSum;

// Reads every byte of every resource; an unreadable one faults here.
unsigned ReadResources(const PeModule& module) {
    unsigned sum = 0;
    for (const uint32_t type : module.ResourceTypes()) {
        for (const uint32_t id : module.ResourceIds(type)) {
            const std::optional<PeModule::Resource> resource = module.FindResource(type, id);
            if (!resource) {
                Broken("a listed resource cannot be found");
            }
            if (resource->size != 0 &&
                (!module.Contains(resource->bytes) || !module.Contains(resource->bytes + resource->size - 1))) {
                Broken("a resource outside the image");
            }
            for (size_t index = 0; index < resource->size; ++index) {
                sum += resource->bytes[index];
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::unique_ptr<PeModule> module = PeModule::LoadBytes(data, size, FakeAddress, error);
    if (module == nullptr) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            Broken("a refusal without a one-line reason");
        }
        return 0;
    }
    CheckExports(*module);
    resourceSum = ReadResources(*module);
    return 0;
}
