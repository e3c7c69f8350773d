#include "session/FlightPanel.h"

#include <algorithm>
#include <cctype>

#include "autopilot/HostFacts.h"
#include "host/GaugeFiles.h"

std::vector<std::string> FlightPanel::Open(const std::string& path, PanelHost& flightHost) {
    std::string file = AutopilotFacts::ShippedName;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    flight = &flightHost;
    // Looked up afresh: the page gives each panel it opens a folder of its own.
    panel.SetGaugeFolders(DefaultGaugeFolders());
    panel.Open(path, {{file, &flightHost}});
    std::vector<std::string> lines = panel.Warnings();
    lines.insert(lines.end(), panel.Faults().begin(), panel.Faults().end());
    return lines;
}

void FlightPanel::Update() {
    PanelHost& simulator = panel.Simulator();
    flight->VisitVariables([&](int32_t token, double value) { simulator.SetVariable(token, value); });
    panel.Update();
}
