#pragma once

#include <string>

#include "host/pe/PeFile.h"
#include "host/pe/PeImageView.h"

// Applies the image's base relocations for where it was mapped. Only
// HIGHLOW (32-bit) entries and ABSOLUTE padding are accepted, and every
// target must lie in the image.
bool RelocatePeImage(const PeHeaders& headers, const PeImageView& image, std::string& error);
