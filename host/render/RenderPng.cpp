#include "host/render/RenderPng.h"

#include "host/render/PanelRenderer.h"
#include "host/render/PngWriter.h"

std::vector<std::string> RenderPng(const PanelHost& host, const std::string& path, int scale) {
    RenderResult rendered = RenderPanel(host);
    std::string error;
    const bool written = scale > 1 ? WritePng(rendered.canvas.Magnified(scale), path, &error)
                                   : WritePng(rendered.canvas, path, &error);
    if (!written) {
        rendered.problems.push_back(error);
    }
    return rendered.problems;
}
