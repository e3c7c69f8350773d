#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/pe/PeModule.h"

// Hands out a distinct fake 32-bit address for every import it is asked for,
// except the one it is told the host lacks, and remembers what it was asked
// and what it gave, in order.
struct RecordingResolver {
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<uint32_t> given;
    std::string missing;  // "DLL!function" that resolves to 0

    PeImportResolver Resolver() {
        return [this](std::string_view dll, std::string_view function) -> uintptr_t {
            asked.emplace_back(dll, function);
            if (std::string(dll) + "!" + std::string(function) == missing) {
                return 0;
            }
            given.push_back(0x5A000000u + 0x10u * static_cast<uint32_t>(given.size()));
            return given.back();
        };
    }
};
