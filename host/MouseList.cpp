#include <optional>

#include "host/HostState.h"

// Hit-testing by the mouse-list rules. The first entry opens the outer area
// at the face's origin; each group's area (kind 1) has its box in face pixels
// and its action areas (kind 2) boxes relative to the group's top-left. An
// action box covers x in [x, x + width) and y in [y, y + height): left and top
// edges in, right and bottom edges out. It is tested as it stands, not clipped
// by its area, since action areas may reach past theirs. Only areas that react
// to the left button take a click, the first in list order.

namespace {

constexpr int MaximumEntries = 4096;

// An action box in face pixels, if its corner has any: the gauge chooses both
// numbers, and a sum that wrapped would put the box somewhere near the face.
std::optional<PixelBox> OnFace(PixelPoint origin, const PixelBox& box) {
    int32_t x = 0;
    int32_t y = 0;
    if (__builtin_add_overflow(origin.x, box.x, &x) || __builtin_add_overflow(origin.y, box.y, &y)) {
        return std::nullopt;
    }
    return PixelBox{x, y, box.width, box.height};
}

}  // namespace

std::vector<MouseActionArea> ListActionAreas(const MouseRect* list, std::string* error) {
    std::vector<MouseActionArea> areas;
    std::vector<PixelPoint> origins;
    std::string problem;
    int index = 0;
    for (; list != nullptr && index < MaximumEntries && problem.empty(); ++index) {
        const MouseRect& entry = list[index];
        const auto at = [index] { return "mouse list entry " + std::to_string(index); };
        if (index == 0 && entry.kind != MouseAreaOpen) {
            problem = at() + " does not open the outer area";
            break;
        }
        switch (entry.kind) {
            case MouseAreaOpen:
                if (index > 0 && origins.empty()) {
                    problem = at() + " opens an area after the outer area was closed";
                } else if (origins.size() > 1) {
                    problem = at() + " opens an area inside a group";
                } else {
                    origins.push_back(origins.empty() ? PixelPoint{0, 0}
                                                      : PixelPoint{entry.box.x, entry.box.y});
                }
                break;
            case MouseAction:
                if (origins.empty()) {
                    problem = at() + " is an action area outside every area";
                } else if (const std::optional<PixelBox> box = OnFace(origins.back(), entry.box)) {
                    areas.push_back({index, &entry, *box});
                } else {
                    problem = at() + " lies beyond the face's 32-bit coordinates";
                }
                break;
            case MouseAreaClose:
                if (origins.empty()) {
                    problem = at() + " closes an area that is not open";
                } else {
                    origins.pop_back();
                }
                break;
            case MouseListEnd:
                if (!origins.empty()) {
                    problem = at() + " ends the list with areas still open";
                }
                if (error != nullptr) {
                    *error = problem;
                }
                return areas;
            default:
                problem = at() + " has unknown kind " + std::to_string(entry.kind);
                break;
        }
    }
    if (problem.empty() && list != nullptr) {
        problem = "the mouse list has no end entry within " + std::to_string(MaximumEntries) + " entries";
    }
    if (error != nullptr) {
        *error = problem;
    }
    return areas;
}

const MouseActionArea* AreaAt(const std::vector<MouseActionArea>& areas, int x, int y) {
    for (const MouseActionArea& area : areas) {
        const PixelBox& box = area.box;
        const int64_t dx = int64_t{x} - box.x;
        const int64_t dy = int64_t{y} - box.y;
        const bool inside = dx >= 0 && dx < box.width && dy >= 0 && dy < box.height;
        if (inside && (area.entry->mouseFlags & MouseLeftClick) != 0) {
            return &area;
        }
    }
    return nullptr;
}
