#pragma once

#include <string>

#include "art/Image.h"

// Writes the bitmap as it will be shipped (after quantisation) as a PNG, for
// people to look at. Returns false if the file could not be written.
bool WritePngPreview(const IndexedImage& image, const std::string& path);
