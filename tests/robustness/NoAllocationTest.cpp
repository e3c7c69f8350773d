#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "autopilot/HostFacts.h"
#include "host/PanelHost.h"
#include "tests/robustness/AllocationCounter.h"
#include "tests/support/GaugeList.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

// The gauges allocate nothing on the heap: the host drives every lifecycle
// routine, element callback, mouse routine and timer run of both, across
// ordinary and extreme inputs and every failure the stand-in can inject,
// while the counter looks at each allocation in the process.

namespace {

constexpr const char* ProbeModule = "allocating-probe.so";
constexpr const char* BlockName = AutopilotFacts::SettingsBlockName;

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Values a host or another module may hand a gauge for any variable.
const std::vector<double> AnyValues = {
    0.0, -0.0, 1.0, 0.5, -1.0, 5.0, 90.0, -180.0, 359.9, 7080.0, 2100.0,
    4.9e-324, -2.2250738585072014e-308, 1e308, -1e308, 2147483648.0, -2147483649.0,
    Infinity, -Infinity, std::numeric_limits<double>::quiet_NaN(),
};

const std::vector<int32_t> BearingTokens = {AircraftLatitudeToken, AircraftLongitudeToken, AircraftHeadingToken};
const std::vector<int32_t> AutopilotTokens = {GyroHeadingToken, HeldHeadingToken, PitchAttitudeToken, BankAngleToken,
                                              VacuumToken, Engine1Token, Engine2Token, Engine3Token,
                                              Engine4Token, TimeToken};

class NoAllocation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The counter keeps the names, as long as the suite runs.
        // Each suite of this fixture comes here; the names are marked once,
        // so the vector never grows under the pointers the counter holds.
        static std::vector<std::string> moduleFiles;
        if (!moduleFiles.empty()) {
            return;
        }
        for (const ListedGauge& gauge : ListedGauges()) {
            moduleFiles.push_back(gauge.shippedName + ".so");
        }
        for (const std::string& file : moduleFiles) {
            allocations::MarkGaugeModule(file.c_str());
        }
        allocations::MarkGaugeModule(ProbeModule);
    }

    void SetUp() override {
        WinShim::Reset(true);
        allocations::ResetCount();
    }

    void TearDown() override {
        EXPECT_TRUE(host.Errors().empty()) << "host errors:\n" << JoinLines(host.Errors());
        host.Unload();
        WinShim::Reset(true);
    }

    void ExpectNoGaugeAllocation() {
        EXPECT_EQ(allocations::GaugeAllocationCount(), 0u)
            << "allocated by the gauge at:\n" << JoinLines(allocations::GaugeAllocationSites());
        EXPECT_GT(allocations::ServedAllocationCount(), 0u) << "the counter never saw the gauge at work";
    }

    void SetEvery(const std::vector<int32_t>& tokens, double value) {
        for (int32_t token : tokens) {
            host.SetVariable(token, value);
        }
    }

    // Every action area clicked at its centre, as a held knob repeats, and a
    // few points on no area.
    void ClickEverywhere(int times) {
        for (const MouseActionArea& area : host.ActionAreas()) {
            for (int i = 0; i < times; ++i) {
                ClickCenterOf(host, area.box);
            }
        }
        for (PixelPoint at : {PixelPoint{0, 0}, PixelPoint{-5, -5}, PixelPoint{100000, 3}}) {
            host.Click(at.x, at.y);
        }
        host.TakeKeyEvents();
    }

    void Frame(uint32_t generateArgument) {
        host.Update();
        host.Generate(generateArgument);
        host.Draw();
    }

    PanelHost host;
};

TEST_F(NoAllocation, BearingGaugeThroughItsWholeLife) {
    {
        allocations::Counting counting;
        ASSERT_TRUE(host.Load("dravelo"));
        host.Query();
        host.Install();
        host.Initialize();
        for (double value : AnyValues) {
            SetEvery(BearingTokens, value);
            Frame(static_cast<uint32_t>(std::fpclassify(value)));
        }
        ClickEverywhere(21);
        // A selection that another module wrote into the record.
        auto* number = reinterpret_cast<StringElement*>(FindElement(host, -1, StringKind)->record);
        for (double value : AnyValues) {
            number->variables[0].value = value;
            Frame(0xFFFFFFFF);
            ClickEverywhere(1);
        }
        host.Kill();
        host.Query();
        host.Install();
        Frame(0);
        host.Kill();
        host.Unload();
    }
    ExpectNoGaugeAllocation();
}

TEST_F(NoAllocation, AutopilotThroughItsWholeLifeAndEveryFailure) {
    {
        allocations::Counting counting;
        ASSERT_TRUE(host.Load(AutopilotFacts::ShippedName));
        host.Query();
        host.SetVariable(AutopilotStateToken, 1.0);
        SetEvery(AutopilotTokens, 5.0);
        host.Install();
        host.Initialize();

        // Engaged with any inputs, from updates and from the timer.
        for (double value : AnyValues) {
            SetEvery(AutopilotTokens, value);
            Frame(0);
            host.AdvanceTime(55);
        }
        // Engaging and disengaging with any value of the state.
        SetEvery(AutopilotTokens, 5.0);
        for (double state : AnyValues) {
            host.SetVariable(AutopilotStateToken, state);
            host.AdvanceTime(55);
            host.SetVariable(AutopilotStateToken, 1.0);
            host.AdvanceTime(55);
        }
        // Knobs stepped and reset, then with any value another module can
        // leave in the block, limits and beyond.
        ClickEverywhere(3);
        host.SetVariable(AutopilotStateToken, 1.0);
        auto* block = static_cast<int32_t*>(WinShim::HostView(BlockName, 20, false));
        for (int32_t value : {INT32_MIN, INT32_MIN + 1, -81, -24, -1, 1, 24, 81, INT32_MAX - 1, INT32_MAX}) {
            for (int field = 0; field < 5; ++field) {
                block[field] = value;
            }
            Frame(1);
            host.AdvanceTime(55);
            ClickEverywhere(1);
            host.SetVariable(AutopilotStateToken, 1.0);
        }
        host.Kill();

        // Every failure the stand-in can inject, one install each, killed while on.
        const std::vector<void (*)()> failures = {
            [] { WinShim::FailNextMapping(5); },
            [] { WinShim::FailNextMapping(8); },
            [] { WinShim::FailNextView(); },
            [] { WinShim::SetMainWindow(false); },
            [] { WinShim::FailTimers(true); },
        };
        for (auto fail : failures) {
            fail();
            host.Install();
            Frame(2);
            host.AdvanceTime(110);
            ClickEverywhere(2);
            host.SetVariable(AutopilotStateToken, 1.0);
            host.Kill();
            WinShim::SetMainWindow(true);
            WinShim::FailTimers(false);
        }

        // Two live instances, one killed, the other still updated and clicked.
        host.Install();
        host.Install();
        host.Kill();
        Frame(3);
        host.AdvanceTime(110);
        host.Query();
        host.Unload();
    }
    ExpectNoGaugeAllocation();
}

// Any gauge the build lists, whatever it holds, through its whole life with
// any value in every variable its elements read, every action area clicked
// and its timers run.
class EveryGaugeAllocatesNothing : public NoAllocation, public ::testing::WithParamInterface<ListedGauge> {};

TEST_P(EveryGaugeAllocatesNothing, ThroughItsWholeLife) {
    {
        allocations::Counting counting;
        ASSERT_TRUE(host.Load(GetParam().shippedName));
        host.Query();
        host.Install();
        host.Initialize();
        host.Update();
        std::vector<int32_t> tokens;
        host.VisitElements([&](const ElementView& element) {
            for (const SourceValue& source : element.sources) {
                tokens.push_back(source.token);
            }
        });
        for (double value : AnyValues) {
            SetEvery(tokens, value);
            Frame(0);
            host.AdvanceTime(55);
        }
        ClickEverywhere(3);
        host.Kill();
        host.Unload();
    }
    ExpectNoGaugeAllocation();
}

INSTANTIATE_TEST_SUITE_P(ListedGauges, EveryGaugeAllocatesNothing, ::testing::ValuesIn(ListedGauges()),
                         [](const auto& info) { return ListedGaugeName(info.param); });

// Once a gauge is installed the host serves it without allocating: what it
// needs it made at load and install. Each action runs many times, so that
// growth (a list that fills, a map that gains a node) would show.
struct ServedAction {
    const char* what;
    const char* gauge;
    void (*act)(PanelHost& host);
};

constexpr int32_t HostMeaningEvents[] = {AutopilotOnEvent,      AutopilotOffEvent,    GyroHeadingRightEvent,
                                         GyroHeadingLeftEvent,  HeldHeadingRightEvent, HeldHeadingLeftEvent,
                                         HeadingChannelEvent};

ModuleVariable heading{.token = AircraftHeadingToken, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}};

const ServedAction servedActions[] = {
    {"a panel update of dravelo", "dravelo", [](PanelHost& host) { host.Update(); }},
    {"a panel update of the engaged autopilot", AutopilotFacts::ShippedName, [](PanelHost& host) { host.Update(); }},
    {"a timer tick of the engaged autopilot", AutopilotFacts::ShippedName, [](PanelHost& host) { host.AdvanceTime(55); }},
    {"a variable lookup", "dravelo", [](PanelHost& host) { host.Services().lookupVariable(&heading); }},
    {"a lookup of a token outside the simulator's range", "dravelo",
     [](PanelHost& host) {
         ModuleVariable far{.token = 1 << 20, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}};
         host.Services().lookupVariable(&far);
     }},
    {"every key event the host gives a meaning, and a channel command", AutopilotFacts::ShippedName,
     [](PanelHost& host) {
         for (int32_t event : HostMeaningEvents) {
             host.Services().sendKeyEvent(event, 1);
         }
     }},
};

TEST_F(NoAllocation, TheHostServesAnInstalledGaugeWithoutAllocating) {
    constexpr int Repeats = 300;
    for (const ServedAction& action : servedActions) {
        SCOPED_TRACE(action.what);
        WinShim::Reset(true);
        ASSERT_TRUE(host.Load(action.gauge));
        host.LogServiceCalls(false);
        SetEvery(AutopilotTokens, 5.0);
        host.SetVariable(Engine1Token, 2100.0);
        host.SetVariable(GyroHeadingToken, 100.0);
        host.SetVariable(HeldHeadingToken, 97.0);
        host.SetVariable(AutopilotStateToken, 1.0);
        host.Install();
        allocations::ResetCount();
        {
            allocations::Counting counting;
            for (int i = 0; i < Repeats; ++i) {
                action.act(host);
            }
            EXPECT_EQ(allocations::AllocationCount(), 0u)
                << "allocated at:\n" << JoinLines(allocations::AllocationSites());
            int* volatile one = new int(1);
            delete one;
            EXPECT_EQ(allocations::AllocationCount(), 1u) << "the counter does not see this thread";
        }
        EXPECT_TRUE(host.Errors().empty()) << JoinLines(host.Errors());
        host.Kill();
        host.Unload();
    }
}

// A module that does allocate, and a host that allocates while it serves it:
// the counter must see the first and only the first.
void HostAllocates() {
    std::vector<int>* volatile held = new std::vector<int>(64);
    delete held;
}

TEST_F(NoAllocation, CounterSeesWhatAModuleAllocatesAndNothingTheHostDoes) {
    void* probe = dlopen((PanelHost::ModuleFolder() + "/" + ProbeModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    const auto probeMalloc = reinterpret_cast<void (*)()>(dlsym(probe, "ProbeMalloc"));
    const auto probeNew = reinterpret_cast<void (*)()>(dlsym(probe, "ProbeNew"));
    const auto probeCallBack = reinterpret_cast<void (*)(void (*)())>(dlsym(probe, "ProbeCallBack"));
    ASSERT_TRUE(probeMalloc != nullptr && probeNew != nullptr && probeCallBack != nullptr);

    {
        allocations::Counting counting;
        probeMalloc();
    }
    EXPECT_EQ(allocations::GaugeAllocationCount(), 1u);
    {
        allocations::Counting counting;
        probeNew();
    }
    EXPECT_EQ(allocations::GaugeAllocationCount(), 2u);
    {
        allocations::Counting counting;
        probeCallBack(HostAllocates);
        HostAllocates();
    }
    EXPECT_EQ(allocations::GaugeAllocationCount(), 2u);
    EXPECT_GT(allocations::ServedAllocationCount(), 0u);
    probeMalloc();  // not counting
    EXPECT_EQ(allocations::GaugeAllocationCount(), 2u);
    EXPECT_EQ(allocations::GaugeAllocationSites().size(), 2u);
    dlclose(probe);
}

}  // namespace
