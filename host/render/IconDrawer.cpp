#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "frame/ElementRecords.h"
#include "frame/HostRecords.h"
#include "host/render/ElementDrawers.h"
#include "host/render/ElementValues.h"

namespace {

// The value's whole part, kept to the states the icon has.
int StateOf(double value, int32_t stateCount) {
    const int highest = std::max(stateCount, 1) - 1;
    if (std::isnan(value) || value < 0.0) {
        return 0;
    }
    return value >= highest ? highest : static_cast<int>(value);
}

}  // namespace

// State k shows the element's kth companion bitmap, state 0 its own.
void DrawIcon(DrawContext& context, const ElementState& element) {
    const auto* icon = reinterpret_cast<const IconElement*>(element.record);
    const int state = StateOf(ShownValue(element, 0), icon->stateCount);
    cairo_surface_t* picture = context.Picture(element, CompanionBitmap(element.resourceId, state));
    if (picture == nullptr) {
        return;
    }
    cairo_save(context.cr);
    cairo_translate(context.cr, element.position.x, element.position.y);
    PaintSurface(context.cr, picture, CAIRO_FILTER_NEAREST);
    cairo_restore(context.cr);
}
