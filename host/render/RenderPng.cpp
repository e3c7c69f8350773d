#include "host/render/RenderPng.h"

#include "host/render/PanelRenderer.h"
#include "host/render/PngWriter.h"

std::vector<std::string> RenderPng(const PanelHost& host, const std::string& path, int scale) {
    RenderResult rendered = RenderPanel(host);
    std::string error;
    const bool written = WritePng(rendered.canvas, path, &error, scale);
    if (!written) {
        rendered.problems.push_back(error);
    }
    return rendered.problems;
}
