#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/PanelHost.h"

// Small helpers that the tests of every gauge share.

PixelPoint CenterOf(const PixelBox& box);

// A left click at the middle of a face box.
ClickResult ClickCenterOf(PanelHost& host, const PixelBox& box);

// The face box of the mouse list's action area at entryIndex (from 0).
std::optional<PixelBox> ActionBoxOf(const PanelHost& host, int entryIndex);

// The nth element (from 0) in drawing order with this resource, and kind if
// given (-1 any).
std::optional<ElementState> FindElement(const PanelHost& host, int32_t resourceId, int32_t kind = -1,
                                        int occurrence = 0);

// The names of the service calls so far, in order.
std::vector<std::string> ServiceNames(const PanelHost& host);

std::string JoinLines(const std::vector<std::string>& lines);

// A field of a packed host record, copied out for a check: pointers and
// doubles there may sit off their natural alignment, where no reference (as
// the check macros take) may bind to them.
template <typename Field>
Field Copied(Field field) {
    return field;
}

// Readable failure messages for the host's records.
void PrintTo(const KeyEventRecord& event, std::ostream* out);
void PrintTo(const SourceValue& source, std::ostream* out);
