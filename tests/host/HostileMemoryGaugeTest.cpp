#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/GaugeGuard.h"
#include "host/PanelHost.h"
#include "tests/support/CaseModules.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

// Gauges that reach for the host's memory or its resources, one way each
// (tests/host/HostileMemoryGauge.cpp). Each installs, updates twice and runs
// its timers: the host keeps its memory and its error lines, caps what it
// hands out, says so in one line naming the gauge and the routine, leaves no
// timer or mapping of it behind, and then runs dravelo as if nothing had
// happened. In the 32-bit host the same runs on the .gau builds of them.

namespace {

struct HostileCase {
    const char* module;
    std::vector<std::string> line;  // what the one line says, in parts; none for no line
    bool dies;                      // the gauge is dead afterwards
    const char* text;               // what the face shows of the last refusal, if it lives
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.module;
}

// The distinct lines of a run, less the ones for calls refused to a dead
// gauge: an act repeated on each update is said in the same line each time.
std::vector<std::string> OwnLines(const std::vector<std::string>& errors) {
    std::set<std::string> lines;
    for (const std::string& line : errors) {
        if (!Contains(line, "refused: the gauge is dead since")) {
            lines.insert(line);
        }
    }
    return {lines.begin(), lines.end()};
}

class Hostile : public testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        WinShim::Reset(true);
        GaugeGuard::SetBudget(Emulated() ? 10000 : 2000);
    }
    void TearDown() override {
        GaugeGuard::SetBudget(0);
        WinShim::Reset(true);
    }
};

TEST_P(Hostile, IsRefusedInOneLineAndTheHostGoesOn) {
    const HostileCase& c = GetParam();
    PanelHost host;
    const PanelServiceTable services = host.Services();
    std::string error;
    ASSERT_TRUE(host.Load(c.module, &error)) << error;
    host.Install();
    host.Update();
    host.Update();
    host.AdvanceTime(200);
    host.AdvanceTime(200);

    const std::vector<std::string> lines = OwnLines(host.Errors());
    ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u) << JoinLines(host.Errors());
    if (!c.line.empty()) {
        EXPECT_TRUE(Contains(lines[0], c.module + Suffix() + ": ") || Contains(lines[0], c.module + Suffix() + ", in "))
            << lines[0];
        for (const std::string& part : c.line) {
            EXPECT_TRUE(Contains(lines[0], part)) << "\"" << part << "\" missing from: " << lines[0];
        }
    }
    if (!c.dies) {
        ASSERT_EQ(host.Elements().size(), 1u);
        EXPECT_EQ(host.Elements()[0].text, c.text);
    }
    EXPECT_EQ(std::memcmp(&host.Services(), &services, sizeof services), 0) << "the service table changed";
    EXPECT_LE(WinShim::HelpRequests().size(), WinShim::MostHelpRequests);
    host.ClearErrors();
    host.Kill();
    host.Unload();
    EXPECT_EQ(WinShim::LiveTimerCount(), 0u);
    EXPECT_EQ(WinShim::LiveViewCount(), 0);

    // The next gauge, in the same host, runs as if nothing had happened.
    host.ClearErrors();
    ASSERT_TRUE(host.Load("dravelo", &error)) << error;
    host.SetVariable(AircraftHeadingToken, 30.0);
    host.Install();
    host.Update();
    EXPECT_TRUE(host.Errors().empty()) << JoinLines(host.Errors());
    ASSERT_EQ(host.Elements().size(), 3u);
    EXPECT_EQ(host.Elements()[1].sources[2].raw, 240.0);
    host.Kill();
    host.Unload();
}

INSTANTIATE_TEST_SUITE_P(
    Modules, Hostile,
    testing::Values(
        HostileCase{"hostile-service-table-write", {"GaugeUpdate died of SIGSEGV", "at the host's service table"}, true, ""},
        HostileCase{"hostile-format-into-host", {", in GaugeUpdate: wsprintfA was handed the destination", "refused"}, false, "87"},
        HostileCase{"hostile-format-into-host-frames", {", in GaugeUpdate: wsprintfA was handed the destination", "refused"}, false, "87"},
        HostileCase{"hostile-format-into-guard-frames", {", in GaugeUpdate: wsprintfA was handed the destination", "refused"}, false, "87"},
        HostileCase{"hostile-variable-into-host", {", in GaugeUpdate: LookupVariable was handed", "no variable record"}, false, "0"},
        HostileCase{"hostile-long-text-300", {"the callback of element 0 died of SIGSEGV", "past the end of the text buffer"}, true, ""},
        HostileCase{"hostile-long-text-600", {"the callback of element 0 died of SIGSEGV", "past the end of the text buffer"}, true, ""},
        HostileCase{"hostile-huge-mapping", {", in GaugeUpdate: CreateFileMappingA asked for 1073741824 bytes", "refused"}, false, "8"},
        HostileCase{"hostile-mapping-churn", {}, false, "0"},
        HostileCase{"hostile-help-flood", {", in GaugeUpdate: WinHelpA asked for help more than 256 times", "refused"}, false, "8"},
        HostileCase{"hostile-timer-flood", {", in GaugeInstall: SetTimer would set a timer beyond the 10000", "refused"}, false, "1158"},
        HostileCase{"hostile-garbage-timer", {"the routine of timer 100, 0x", "is not code of the module", "the timer is killed"}, false, "0"}),
    [](const testing::TestParamInfo<HostileCase>& info) {
        std::string name;
        bool capital = true;
        for (const char* c = info.param.module + std::string("hostile-").size(); *c != '\0'; ++c) {
            if (*c == '-') {
                capital = true;
            } else {
                name += capital ? static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c) : *c;
                capital = false;
            }
        }
        return name;
    });

}  // namespace
