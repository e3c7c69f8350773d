#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/Panel.h"
#include "host/PanelHost.h"
#include "session/JsonWriter.h"

// What the bench prints and the page hands its script about a gauge or a
// panel, written once so that the two agree byte for byte.

// The element tree as the last update left it, as an array.
void WriteElements(JsonLine& json, const PanelHost& host);
// Every variable that has a value, as an object keyed by token.
void WriteVariables(JsonLine& json, const PanelHost& host);
// The action areas of the installed mouse list: entry, face box, cursor,
// mouse flags, the event sent or whether a routine is called; with the
// gauge's box on a panel, each area's box in the window's units as well.
void WriteActionAreas(JsonLine& json, const PanelHost& host, const PanelGauge* onPanel = nullptr);
// The key events the hosts logged, host by host, and the help requests;
// both are cleared.
void WriteKeyEvents(JsonLine& json, const std::vector<PanelHost*>& hosts);

// The panel's windows as laid out: each window's number, title,
// visibility, pixels and scale, and each gauge's face and box in units and
// in pixels, as an array.
void WritePanelWindows(JsonLine& json, const Panel& panel);
// The members naming a gauge of a panel: its window, its line's number, its name.
void WritePanelGauge(JsonLine& json, const Panel& panel, size_t gauge);
// {"click":{...}}: the gauge a click at x, y of a window reached and what it
// did there, or, outside every gauge, where in the window it landed.
void WritePanelClick(JsonLine& json, const Panel& panel, size_t window, double x, double y, const PanelClick& click);

// Each gauge file of a panel once, in the order of the first line naming it.
std::vector<PanelHost*> PanelHosts(const Panel& panel);
