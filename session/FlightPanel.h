#pragma once

#include <string>
#include <vector>

#include "host/Panel.h"
#include "host/PanelHost.h"

// A panel configuration around a closed-loop flight, as `gauge-bench fly
// --panel` draws it and the page shows it: the panel's autopilots are the
// flight's own, drawn and clicked through the flight's host, and every other
// gauge reads the flight's variables, the aircraft's heading among them.
class FlightPanel {
public:
    // Opens the configuration around the flight's host, once the flight has
    // set the stand-in up and installed its autopilot; the panel's warnings. The
    // gauges it loads are installed, not yet updated.
    std::vector<std::string> Open(const std::string& path, PanelHost& flight);
    // The flight's variables given to the panel's simulator, then a panel
    // update of the gauges the flight does not run.
    void Update();

    bool IsOpen() const { return flight != nullptr; }
    Panel& Shown() { return panel; }
    const Panel& Shown() const { return panel; }

private:
    Panel panel;
    PanelHost* flight = nullptr;
};
