#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/pe/PeFile.h"
#include "host/pe/PeImageView.h"
#include "host/pe/PeSpans.h"

// The image's export table, read once at load.
struct PeExports {
    uint32_t ordinalBase = 0;
    std::vector<uint32_t> rvas;  // by ordinal - ordinalBase; 0 where the ordinal is unused
    std::map<std::string, uint32_t, std::less<>> ordinalByName;
    DataDirectory directory;  // an export RVA inside it is a forwarder's text

    // The RVA that the ordinal exports, or 0 if none or forwarded to another DLL.
    uint32_t RvaOf(uint32_t ordinal) const;
};

// Reads and checks the export directory: ordinals within 16 bits, every table
// and name inside the image, every export in a readable part of it.
bool ReadPeExports(const PeHeaders& headers, const PeImageView& image, const std::vector<PeSpan>& spans,
                   PeExports& exports, std::string& error);
