#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

// The rows of a mouse list. The first row opens the whole gauge; then come
// groups, each an area with its box in face pixels, its action areas with
// boxes relative to the area, and the row that closes it; then the row that
// closes the whole gauge and the end of the list. Rows that close or end
// carry nothing but their kind and no cursor.

// Cursors over an action area: the host's numbers, named after the areas the
// gauges show them on.
enum MouseCursor : int32_t {
    NoCursor = -1,
    ForwardCursor = 1,   // next station, a knob's right half, ON, a sensitivity's +
    BackwardCursor = 2,  // previous station, a knob's left half, OFF, a sensitivity's -
    PressCursor = 5,     // a sensitivity's reset, the instruction plate
};

// The host takes the whole gauge's extent from the face bitmap, so its box
// stays empty.
constexpr MouseRect OpenGaugeArea(int32_t helpId = 0) {
    return {.kind = MouseAreaOpen, .box = {0, 0, 0, 0}, .cursor = NoCursor, .helpId = helpId};
}

constexpr MouseRect OpenArea(PixelBox box, int32_t helpId = 0) {
    return {.kind = MouseAreaOpen, .box = box, .cursor = NoCursor, .helpId = helpId};
}

// An action area whose click the host answers by sending a key event itself.
constexpr MouseRect EventAction(PixelBox box, MouseCursor cursor, uint32_t mouseFlags, int32_t eventId) {
    return {.kind = MouseAction, .box = box, .cursor = cursor, .mouseFlags = mouseFlags,
            .eventId = eventId};
}

// An action area whose click calls a mouse routine of the gauge.
constexpr MouseRect RoutineAction(PixelBox box, MouseCursor cursor, uint32_t mouseFlags,
                                  MouseRoutine routine) {
    return {.kind = MouseAction, .box = box, .cursor = cursor, .mouseFlags = mouseFlags,
            .routine = routine};
}

constexpr MouseRect CloseArea() {
    return {.kind = MouseAreaClose, .cursor = NoCursor};
}

constexpr MouseRect EndOfList() {
    return {.kind = MouseListEnd, .cursor = NoCursor};
}
