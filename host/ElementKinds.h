#pragma once

#include <cstdint>
#include <vector>

#include "host/HostState.h"

// What the host does with each kind of element, one row per kind: install,
// update and kill look the kind up here instead of each switching on it (the
// renderer keeps its drawers in the same order, ElementKindCount of them).
struct ElementKindOps {
    // Every bitmap the element draws from: its own, its window, its icon
    // states. Empty, with an error said, for a record that names none it can.
    std::vector<int32_t> (*bitmaps)(PanelHost::State& state, const ElementCommon& element, int index);
    // What the host writes into the record at install; null if nothing.
    void (*install)(PanelHost::State& state, const DrawnElement& element);
    // Takes back what install wrote, and only that; null if nothing.
    void (*kill)(PanelHost::State& state, ElementCommon& element);
    // Reads the element's values into its own room.
    void (*update)(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index);
};

inline constexpr int32_t ElementKindCount = SpriteKind + 1;

// The row of a kind; null for a kind the host does not know.
const ElementKindOps* ElementKindOpsOf(int32_t kind);
