#include "host/render/PlottedFace.h"

PlottedFace::PlottedFace(PanelHost& host) : host(host), renderer(host) {
    host.SetPlotHandler([this] {
        renderer.Render();
        ++plotCount;
    });
}

PlottedFace::~PlottedFace() {
    host.SetPlotHandler(nullptr);
}
