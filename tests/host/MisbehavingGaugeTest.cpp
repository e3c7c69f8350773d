#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/GaugeGuard.h"
#include "host/HostFpu.h"
#include "host/PanelHost.h"
#include "tests/support/CaseModules.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

// Gauges that misbehave, one way each (tests/host/MisbehavingGauge.cpp):
// the host reports each in one line that names the gauge, the routine and
// the fault, refuses a dead gauge every further call, and serves the next
// gauge as if nothing had happened. In the 32-bit host the same runs on the
// .gau builds of them.

namespace {

struct MisbehaviourCase {
    const char* module;
    std::vector<std::string> line;  // what the one line says, in parts
    bool dies;                      // the gauge is dead afterwards
};

void PrintTo(const MisbehaviourCase& c, std::ostream* out) {
    *out << c.module;
}

class Misbehaving : public testing::TestWithParam<MisbehaviourCase> {
protected:
    void SetUp() override {
        WinShim::Reset(true);
        // A short budget, longer under the emulator.
        GaugeGuard::SetBudget(Emulated() ? 1500 : 300);
    }
    void TearDown() override {
        GaugeGuard::SetBudget(0);
        WinShim::Reset(true);
    }
};

TEST_P(Misbehaving, GivesOneLineAndTheHostGoesOn) {
    const MisbehaviourCase& c = GetParam();
    PanelHost host;
    std::string error;
    ASSERT_TRUE(host.Load(c.module, &error)) << error;
    host.Install();
    ASSERT_TRUE(host.Errors().empty()) << JoinLines(host.Errors());

    host.Update();
    ASSERT_EQ(host.Errors().size(), 1u) << JoinLines(host.Errors());
    const std::string line = host.Errors()[0];
    EXPECT_TRUE(Contains(line, c.module + Suffix() + ": ") || Contains(line, c.module + Suffix() + ", in "))
        << line;
    for (const std::string& part : c.line) {
        EXPECT_TRUE(Contains(line, part)) << "\"" << part << "\" missing from: " << line;
    }
    host.ClearErrors();

    // A dead gauge gets no further call; one that lives is called again.
    host.Update();
    ASSERT_EQ(host.Errors().size(), 1u) << JoinLines(host.Errors());
    EXPECT_EQ(Contains(host.Errors()[0], "refused: the gauge is dead"), c.dies) << host.Errors()[0];
    host.ClearErrors();
    host.Kill();
    host.ClearErrors();
    host.Unload();
    if (HostFpu::Available()) {
        EXPECT_EQ(HostFpu::EnterGauge().x87, HostFpu::HostControlWord);
    }

    // The next gauge, in the same host, runs as if nothing had happened.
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
    Modules, Misbehaving,
    testing::Values(
        MisbehaviourCase{"misbehaving-divide-by-zero", {"the callback of element 0 died of SIGFPE at misbehaving-divide-by-zero"}, true},
        MisbehaviourCase{"misbehaving-null-write", {"GaugeUpdate died of SIGSEGV at misbehaving-null-write", "(address 0x0"}, true},
        MisbehaviourCase{"misbehaving-endless-loop", {"GaugeUpdate ran past its time budget of", "misbehaving-endless-loop"}, true},
        MisbehaviourCase{"misbehaving-stack-smash", {"GaugeUpdate "}, true},
        MisbehaviourCase{"misbehaving-control-word", {"GaugeUpdate left the x87 control word changed"}, false},
        MisbehaviourCase{"misbehaving-garbage-service", {", in GaugeUpdate: LookupVariable was handed 0x", "1234, which is no variable record of the module"}, false}),
    [](const testing::TestParamInfo<MisbehaviourCase>& info) {
        std::string name;
        bool capital = true;
        for (const char* c = info.param.module + std::string("misbehaving-").size(); *c != '\0'; ++c) {
            if (*c == '-') {
                capital = true;
            } else {
                name += capital ? static_cast<char>(*c - 'a' + 'A') : *c;
                capital = false;
            }
        }
        return name;
    });

}  // namespace
