#pragma once

#include <cstddef>

#include "host/Panel.h"
#include "host/render/PanelRenderer.h"

// Draws one window of a panel at its pixels: the background bitmap (pure
// black unpainted, as in a gauge's bitmaps), then each gauge in line order,
// its face as RenderPanel draws it, resampled into its box. The face is
// resampled with Cairo's "good" filter on premultiplied colour: pure black,
// already unpainted (alpha 0) in the face, adds no colour at any scale and
// leaves the panel showing through, while painted pixels are averaged so that
// text and needles drawn at a third of their size stay legible; an edge
// between painted and unpainted pixels becomes partly covered. A gauge whose
// file could not be loaded is a labelled placeholder.
RenderResult RenderPanelWindow(const Panel& panel, size_t window);
