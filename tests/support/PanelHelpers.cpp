#include "tests/support/PanelHelpers.h"

#include <iomanip>

PixelPoint CenterOf(const PixelBox& box) {
    return {box.x + box.width / 2, box.y + box.height / 2};
}

ClickResult ClickCenterOf(PanelHost& host, const PixelBox& box) {
    const PixelPoint center = CenterOf(box);
    return host.Click(center.x, center.y);
}

std::optional<PixelBox> ActionBoxOf(const PanelHost& host, int entryIndex) {
    for (const MouseActionArea& area : host.ActionAreas()) {
        if (area.entryIndex == entryIndex) {
            return area.box;
        }
    }
    return std::nullopt;
}

std::optional<ElementState> FindElement(const PanelHost& host, int32_t resourceId, int32_t kind,
                                        int occurrence) {
    for (ElementState& element : host.Elements()) {
        if (element.resourceId == resourceId && (kind < 0 || element.kind == kind) && occurrence-- == 0) {
            return element;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ServiceNames(const PanelHost& host) {
    std::vector<std::string> names;
    for (const ServiceCall& call : host.ServiceCalls()) {
        names.push_back(call.service);
    }
    return names;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + "\n";
    }
    return joined;
}

void PrintTo(const KeyEventRecord& event, std::ostream* out) {
    *out << "{0x" << std::hex << std::uppercase << event.event << std::dec << ", " << event.value << "}";
}

void PrintTo(const SourceValue& source, std::ostream* out) {
    *out << "{token " << source.token << ", raw " << std::setprecision(17) << source.raw << ", shown "
         << source.shown << "}";
}
