#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

// What the gauges fill their element records with besides positions and value
// sources. The numbers are the host's and so is their meaning; the names say
// where our gauges use them.

// Drawing flags.
inline constexpr uint32_t StaticImageDrawFlags = 0x1;  // the bearing dial
inline constexpr uint32_t TextDrawFlags = 0x2;         // the station number
inline constexpr uint32_t SpriteDrawFlags = 0x3;       // the bearing arrow
inline constexpr uint32_t PanelDrawFlags = 0x4003;     // every element of the autopilot panel

// A failure condition: the host system whose failure affects the element,
// and what the host then does with it.
enum FailureSystem : int32_t {
    VacuumSystem = 4,
    AttitudeIndicatorSystem = 8,
    HeadingIndicatorSystem = 11,
};

enum FailureAction : int32_t {
    GyroFailureAction = 1,    // on the gyro instruments' elements
    NeedleFailureAction = 2,  // on the vacuum gauge's needle
};

constexpr FailureEntry Failure(FailureSystem system, FailureAction action) {
    return {.system = system, .action = action, .reserved = 0};
}

// A bitmap resource of the gauge and its size in pixels, as the face layout
// names it for the element records and the painters.
struct FaceBitmap {
    int32_t id;
    PixelSize size;
};

// An element's second bitmap (the window of a strip or sprite, an icon's next
// state) is numbered resourceId + 3, one step per further state, and no
// record names it.
inline constexpr int32_t CompanionBitmapStep = 3;

constexpr int32_t CompanionBitmap(int32_t resourceId, int32_t state = 1) {
    return resourceId + CompanionBitmapStep * state;
}

// The element list of these records, ended by a null pointer, for a record's
// nextElements or the header's elementList. Written where the record is, so
// that each record reads as one block and the tree in drawing order.
template <auto&... elements>
inline constinit ElementList ElementListOf[] = {&elements.common..., nullptr};

// The failure list of these conditions, ended by the all-zero entry.
template <FailureEntry... entries>
inline constinit FailureEntry FailureListOf[] = {entries..., {}};
