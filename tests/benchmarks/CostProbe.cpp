// cost-probe SCENARIO [COUNT]: repeats one host action COUNT times (default
// 2000) for tools/measure-costs, which counts the instructions of those calls
// alone under callgrind: only MeasuredSteps is collected.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/PanelHost.h"
#include "tests/benchmarks/BenchmarkPanels.h"

namespace {

enum class Scenario { DraveloUpdate, AutopilotUpdate, TimerTick, Lookup, KeyEvent };

struct Named {
    std::string_view name;
    Scenario scenario;
};

constexpr Named Scenarios[] = {
    {"dravelo-update", Scenario::DraveloUpdate}, {"autopilot-update", Scenario::AutopilotUpdate},
    {"timer-tick", Scenario::TimerTick},         {"lookup", Scenario::Lookup},
    {"key-event", Scenario::KeyEvent},
};

// Steps between two takes of the key events, which the host keeps room for.
constexpr long Chunk = 500;

ModuleVariable heading{.token = AircraftHeadingToken, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}};

__attribute__((noinline)) void Step(PanelHost& host, Scenario scenario) {
    switch (scenario) {
        case Scenario::DraveloUpdate:
        case Scenario::AutopilotUpdate:
            host.Update();
            break;
        case Scenario::TimerTick:
            host.AdvanceTime(55);
            break;
        case Scenario::Lookup:
            host.Services().lookupVariable(&heading);
            break;
        case Scenario::KeyEvent:
            host.Services().sendKeyEvent(AutopilotOnEvent, 0);
            break;
    }
}

__attribute__((noinline)) void MeasuredSteps(PanelHost& host, Scenario scenario, long count) {
    for (long i = 0; i < count; ++i) {
        Step(host, scenario);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Named* chosen = nullptr;
    for (const Named& named : Scenarios) {
        if (argc > 1 && named.name == argv[1]) {
            chosen = &named;
        }
    }
    const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2000;
    if (chosen == nullptr || count < 1) {
        std::fprintf(stderr, "usage: cost-probe dravelo-update|autopilot-update|timer-tick|lookup|key-event [COUNT]\n");
        return 2;
    }
    PanelHost host;
    if (chosen->scenario == Scenario::DraveloUpdate || chosen->scenario == Scenario::Lookup) {
        InstallBearingAwayFromStations(host);
    } else {
        InstallEngagedAutopilot(host);
    }
    // A first step outside the count: what it sets up, later ones reuse.
    Step(host, chosen->scenario);
    for (long done = 0; done < count; done += Chunk) {
        MeasuredSteps(host, chosen->scenario, std::min(Chunk, count - done));
        host.TakeKeyEvents();
    }
    host.Kill();
    return host.Errors().empty() ? 0 : 1;
}
