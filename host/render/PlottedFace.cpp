#include "host/render/PlottedFace.h"

#include "host/render/PanelRenderer.h"

PlottedFace::PlottedFace(PanelHost& host) : host(host) {
    host.SetPlotHandler([this] {
        RenderResult rendered = RenderPanel(this->host);
        last = std::move(rendered.canvas);
        problems = std::move(rendered.problems);
        ++plotCount;
    });
}

PlottedFace::~PlottedFace() {
    host.SetPlotHandler(nullptr);
}
