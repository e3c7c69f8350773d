#include "tests/benchmarks/BenchmarkPanels.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "autopilot/HostFacts.h"
#include "winshim/ShimControl.h"

namespace {

void LoadOrStop(PanelHost& host, const char* gauge) {
    WinShim::Reset(true);
    std::string error;
    if (!host.Load(gauge, &error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", gauge, error.c_str());
        std::exit(1);
    }
    host.LogServiceCalls(false);
}

}  // namespace

void InstallBearingAwayFromStations(PanelHost& host) {
    LoadOrStop(host, "dravelo");
    host.SetVariable(AircraftLatitudeToken, 1.0e6);
    host.SetVariable(AircraftLongitudeToken, 3.0e15);
    host.SetVariable(AircraftHeadingToken, 47.0);
    host.Install();
}

void InstallEngagedAutopilot(PanelHost& host) {
    LoadOrStop(host, AutopilotFacts::ShippedName);
    host.SetVariable(Engine1Token, 2100.0);
    host.SetVariable(VacuumToken, 5.0);
    host.SetVariable(PitchAttitudeToken, 1.0);
    host.SetVariable(BankAngleToken, 2.0);
    host.SetVariable(GyroHeadingToken, 100.0);
    host.SetVariable(HeldHeadingToken, 97.0);
    host.SetVariable(AutopilotStateToken, 1.0);
    host.Install();
}
