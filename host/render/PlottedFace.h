#pragma once

#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "host/render/Canvas.h"
#include "host/render/PanelRenderer.h"

// The host's picture of the face: while attached, every PlotElements call of
// the gauge (its draw routine) draws the face anew. Attach to one host at a
// time and let it go before the host goes.
class PlottedFace {
public:
    explicit PlottedFace(PanelHost& host);
    ~PlottedFace();
    PlottedFace(const PlottedFace&) = delete;
    PlottedFace& operator=(const PlottedFace&) = delete;

    int PlotCount() const { return plotCount; }
    // The face as last plotted; 0 x 0 before the first plot.
    const Canvas& Last() const { return renderer.Face(); }
    const std::vector<std::string>& Problems() const { return renderer.Problems(); }

private:
    PanelHost& host;
    PanelRenderer renderer;
    int plotCount = 0;
};
