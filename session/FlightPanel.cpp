#include "session/FlightPanel.h"

#include <algorithm>
#include <cctype>

#include "autopilot/HostFacts.h"

std::vector<std::string> FlightPanel::Open(const std::string& path, PanelHost& flightHost) {
    std::string file = AutopilotFacts::ShippedName;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    flight = &flightHost;
    panel.Open(path, {{file, &flightHost}});
    return panel.Warnings();
}

void FlightPanel::Update() {
    PanelHost& simulator = panel.Simulator();
    flight->VisitVariables([&](int32_t token, double value) { simulator.SetVariable(token, value); });
    panel.Update();
}
