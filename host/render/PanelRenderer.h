#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "host/render/Canvas.h"

struct RenderOptions {
    // Draws only the elements this accepts (all when empty); tests use it to
    // see what one element draws.
    std::function<bool(const ElementState&)> include;
};

struct RenderResult {
    Canvas canvas;
    std::vector<std::string> problems;  // what could not be drawn, one line each
};

// Draws the loaded gauge's element tree onto a canvas of the face's size as
// the host shows it after the last update: the elements in drawing order,
// each by its kind from the module's bitmaps. Before an update every value
// counts as 0 and every string as empty.
RenderResult RenderPanel(const PanelHost& host, const RenderOptions& options = {});
