#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/pe/PeFile.h"
#include "host/pe/PeImageView.h"
#include "host/pe/PeSpans.h"

struct PeResourceData {
    uint32_t rva;
    uint32_t size;
};

// The resources with a numeric type and a numeric id, each as its first
// language entry, read once at load.
struct PeResources {
    std::map<uint32_t, std::map<uint32_t, PeResourceData>> byType;
};

// Walks and checks the whole resource tree: three levels (type, name,
// language), every table and data entry inside the resource directory, each
// table reached once, every resource's bytes in readable pages of the image.
bool ReadPeResources(const PeHeaders& headers, const PeImageView& image, const std::vector<PeSpan>& spans,
                     PeResources& resources, std::string& error);
