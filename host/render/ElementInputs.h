#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/PanelHost.h"

// Everything an element's drawer reads besides the bitmaps: its record's
// bytes, the values it shows and its text. Two drawings of an element with
// the same inputs, on the same pixels, leave the same pixels.
struct ElementInputs {
    const ElementCommon* record = nullptr;
    std::vector<unsigned char> recordBytes;
    std::vector<uint64_t> shownBits;  // each value's bits: a NaN equals itself
    std::optional<std::string> text;
};

// Takes the element's inputs into kept; true when they are what kept held.
bool TakeInputs(ElementInputs& kept, const ElementState& element);
