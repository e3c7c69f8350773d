#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostState.h"

// The callbacks an element's record names, for the check that each is code
// of the module.
struct ElementCallbacks {
    static constexpr int Most = 3;
    const char* names[Most] = {};
    const void* routines[Most] = {};
    int count = 0;
};

// Everything the host knows of one kind of element, one record a kind: the
// record check, install, update and kill look the kind up here instead of
// each switching on it (the renderer keeps its drawers by the same kinds).
struct ElementKindRecord {
    int32_t kind;
    // The record's size: all of it must lie in the module's writable memory.
    size_t recordSize;
    // Every bitmap the element draws from: its own, its window, its icon
    // states. Empty, with the problem said, for a record that names none it can.
    std::vector<int32_t> (*bitmaps)(const ElementCommon& element, std::string& problem);
    ElementCallbacks (*callbacks)(const ElementCommon& element);
    // What the host writes into the record at install; null if nothing.
    void (*install)(PanelHost::State& state, const DrawnElement& element);
    // Takes back what install wrote, and only that; null if nothing.
    void (*kill)(PanelHost::State& state, ElementCommon& element);
    // Reads the element's values into its own room.
    void (*update)(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index);
};

inline constexpr int32_t ElementKindCount = SpriteKind + 1;

// The record of a kind; null for a kind the host does not know.
const ElementKindRecord* ElementKindRecordOf(int32_t kind);
