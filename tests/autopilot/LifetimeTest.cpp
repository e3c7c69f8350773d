#include <string>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

using autopilot::BlockName;
using autopilot::Commands;
using autopilot::Events;
using autopilot::KillNeutral;
using autopilot::Settings;

namespace {

std::vector<int32_t> InitializedTokens(const PanelHost& host) {
    std::vector<int32_t> tokens;
    for (const ServiceCall& call : host.ServiceCalls()) {
        if (call.service == "InitializeVariable") {
            tokens.push_back(reinterpret_cast<const ModuleVariable*>(call.arguments.at(0))->token);
        }
    }
    return tokens;
}

// What the stand-in shows at the moment the gauge calls a service.
struct Moment {
    std::string service;
    int liveViews;
    size_t liveTimers;
    bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << "{" << moment.service << ", views " << moment.liveViews << ", timers " << moment.liveTimers << "}";
}

std::vector<Moment>* moments = nullptr;
PanelServiceTable hostServices;

void Note(const char* service) {
    moments->push_back({service, WinShim::LiveViewCount(BlockName), WinShim::LiveTimers().size()});
}

// Watches the element, mouse and key services, noting the stand-in's state
// at each call before the host serves it.
class LifetimeTest : public AutopilotFixture {
protected:
    void WatchServices() {
        moments = &seen;
        hostServices = host.Services();
        PanelServiceTable table = host.Services();
        table.installElements = [](ElementCommon* root, ModuleHandle module) HOSTCALL {
            Note("InstallElements");
            hostServices.installElements(root, module);
        };
        table.registerMouseList = [](MouseRect* list, GaugeHeader* header) HOSTCALL {
            Note("RegisterMouseList");
            hostServices.registerMouseList(list, header);
        };
        table.unregisterMouseList = [](MouseRect* list, GaugeHeader* header) HOSTCALL {
            Note("UnregisterMouseList");
            hostServices.unregisterMouseList(list, header);
        };
        table.sendKeyEvent = [](int32_t event, int32_t value) HOSTCALL {
            Note("SendKeyEvent");
            hostServices.sendKeyEvent(event, value);
        };
        host.SetServices(table);
    }

    void TearDown() override {
        if (moments == &seen) {
            host.SetServices(hostServices);
            moments = nullptr;
        }
        AutopilotFixture::TearDown();
    }

    std::vector<Moment> seen;
};

TEST_F(LifetimeTest, InstallPreparesTheLoopMapsTheBlockThenInstallsTheFaceThenStartsTheTimer) {
    WatchServices();
    host.Install();

    std::vector<std::string> expected(11, "InitializeVariable");
    expected.insert(expected.end(), {"InstallElements", "InstallMouseList", "RegisterMouseList"});
    EXPECT_EQ(ServiceNames(host), expected);
    EXPECT_EQ(InitializedTokens(host),
              (std::vector<int32_t>{148, 183, 218, 253, 103, 107, 84, 80, 78, 353, 604}));
    // The block is mapped before the face, the timer started after it.
    EXPECT_EQ(seen, (std::vector<Moment>{{"InstallElements", 1, 0}, {"RegisterMouseList", 1, 0}}));

    const std::vector<WinShim::TimerInfo> timers = WinShim::LiveTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].window, WinShim::MainWindow());
    EXPECT_NE(timers[0].window, nullptr);
    EXPECT_EQ(timers[0].id, 100u);
    EXPECT_EQ(timers[0].intervalMs, 55u);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 1);
}

TEST_F(LifetimeTest, UpdateRunsTheLoopOnceAfterTheElements) {
    InstallEngagedFrom10({});
    host.ClearServiceCalls();
    EXPECT_EQ(RunAt(10.5), Commands(1510, -308, -125));

    std::vector<std::string> expected{"UpdateElements"};
    expected.insert(expected.end(), 11, "LookupVariable");
    expected.insert(expected.end(), 3, "SendKeyEvent");
    EXPECT_EQ(ServiceNames(host), expected);
}

// The same host time step as a timer run: the update's run sends nothing.
TEST_F(LifetimeTest, UpdateInTheTimersTimeStepSendsNothing) {
    InstallEngagedFrom10({});
    EXPECT_EQ(TickAt(10.5), Commands(1510, -308, -125));
    host.Update();
    EXPECT_EQ(host.TakeKeyEvents(), Events{});
}

// The timer runs the loop every 55 ms; the host's time moves between ticks.
TEST_F(LifetimeTest, TimerRunsTheLoopEvery55Ms) {
    InstallEngagedFrom10({});
    EXPECT_EQ(TickAt(10.055), Commands(1510, -258, -125));
    EXPECT_EQ(TickAt(10.055), Events{});
    EXPECT_EQ(TickAt(10.110), Commands(1510, -264, -125));
    host.SetVariable(TimeToken, 10.165);
    WinShim::AdvanceClock(54);
    EXPECT_EQ(host.TakeKeyEvents(), Events{});
    WinShim::AdvanceClock(1);
    EXPECT_EQ(host.TakeKeyEvents(), Commands(1510, -270, -125));
}

TEST_F(LifetimeTest, WithoutTheHostWindowTheTimerRunsOnTheThreadAndStopsAtKill) {
    WinShim::SetMainWindow(false);
    InstallEngagedFrom10({});
    const std::vector<WinShim::TimerInfo> timers = WinShim::LiveTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].window, nullptr);
    EXPECT_EQ(timers[0].intervalMs, 55u);
    EXPECT_EQ(TickAt(10.055), Commands(1510, -258, -125));
    host.Kill();
    EXPECT_TRUE(WinShim::LiveTimers().empty());
}

struct KillCase {
    std::string name;
    double engage;
    Settings settings;
    bool blockMapped;
    Events expected;
};

void PrintTo(const KillCase& value, std::ostream* out) {
    *out << value.name;
}

std::vector<KillCase> KillCases() {
    return {
        {"WhileOnSendsThreeZeros", 1.0, {}, true, KillNeutral()},
        {"WhileOnWithEverySensitivityOffSendsThreeZeros", 1.0, {-24, -24, -24, 0, 0}, true, KillNeutral()},
        {"WhileOnWithHeadingChannelOffSendsThreeZeros", 1.0, {.bankSetting = 40}, true, KillNeutral()},
        {"WhileOnWithoutTheBlockSendsThreeZeros", 1.0, {}, false, KillNeutral()},
        {"WhileOffSendsNothing", 0.0, {}, true, {}},
        {"WhileAlmostOnSendsNothing", 0.9999999999999999, {}, true, {}},
        {"WhileStateIs2SendsNothing", 2.0, {}, true, {}},
        {"WhileOffWithoutTheBlockSendsNothing", 0.0, {}, false, {}},
    };
}

class KillTest : public LifetimeTest, public ::testing::WithParamInterface<KillCase> {};

// The timer is gone before the neutral commands go out, and the block is
// unmapped before the face is released.
TEST_P(KillTest, SendsTheNeutralCommandsOnlyWhileOnAfterStoppingTheTimer) {
    const KillCase& kill = GetParam();
    Block() = kill.settings;
    if (!kill.blockMapped) {
        WinShim::FailNextMapping(5);
    }
    SetInputs({});
    host.Install();
    host.SetVariable(AutopilotStateToken, kill.engage);
    WatchServices();

    host.Kill();

    EXPECT_EQ(host.TakeKeyEvents(), kill.expected);
    std::vector<Moment> expectedMoments(kill.expected.size(), Moment{"SendKeyEvent", kill.blockMapped ? 1 : 0, 0});
    expectedMoments.push_back({"UnregisterMouseList", 0, 0});
    EXPECT_EQ(seen, expectedMoments);
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, KillTest, ::testing::ValuesIn(KillCases()),
                         [](const auto& info) { return info.param.name; });

enum class TimerSetting { HostWindow, NoHostWindow, TimersFail };

class NoTimerAfterKillTest : public LifetimeTest, public ::testing::WithParamInterface<TimerSetting> {};

TEST_P(NoTimerAfterKillTest, NoTimerIsLeftAndNoTickFollows) {
    WinShim::SetMainWindow(GetParam() != TimerSetting::NoHostWindow);
    WinShim::FailTimers(GetParam() == TimerSetting::TimersFail);
    InstallEngagedFrom10({});
    host.Kill();
    host.TakeKeyEvents();
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    EXPECT_EQ(TickAt(10.5), Events{});
}

INSTANTIATE_TEST_SUITE_P(Lifetime, NoTimerAfterKillTest,
                         ::testing::Values(TimerSetting::HostWindow, TimerSetting::NoHostWindow,
                                           TimerSetting::TimersFail));

// A remaining instance's update after the kill: no block, so nothing at all.
TEST_F(LifetimeTest, LoopAfterKillLooksUpNothingAndSendsNothing) {
    InstallEngagedFrom10({});
    RunAt(10.5);
    host.Kill();
    host.TakeKeyEvents();
    host.ClearServiceCalls();
    EXPECT_EQ(RunAt(11.0), Events{});
    EXPECT_EQ(ServiceNames(host), std::vector<std::string>{"UpdateElements"});
}

// The settings outlive the kill in the named block, and the loop's own state
// outlives it in the plug-in.
TEST_F(LifetimeTest, KillThenInstallKeepsTheSettingsAndTheIntegrator) {
    const Settings settings{5, -7, 11, 3, -3};
    InstallEngagedFrom10(settings, {.pitch = 1.0});
    EXPECT_EQ(RunAt(10.5), Commands(1825, -1799, -445));  // integrator 18
    host.Kill();
    EXPECT_EQ(host.TakeKeyEvents(), KillNeutral());
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);

    host.Install();
    EXPECT_EQ(Block(), settings);
    EXPECT_EQ(RunAt(11.0), Commands(1825, -2129, -445));  // integrator 36
}

// Installed twice without a kill (a second instance, or a reloaded panel):
// one timer and one view remain, and the kill leaves neither.
TEST_P(NoTimerAfterKillTest, SecondInstallReplacesTheFirstTimerAndView) {
    WinShim::SetMainWindow(GetParam() != TimerSetting::NoHostWindow);
    WinShim::FailTimers(GetParam() == TimerSetting::TimersFail);
    host.Install();
    host.Install();
    EXPECT_EQ(WinShim::LiveTimers().size(), GetParam() == TimerSetting::TimersFail ? 0u : 1u);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 1);
    host.Kill();
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
}

TEST_F(LifetimeTest, SecondInstallAfterTheHostWindowWentStopsTheWindowTimer) {
    host.Install();
    ASSERT_EQ(WinShim::LiveTimers().size(), 1u);
    WinShim::SetMainWindow(false);
    host.Install();
    const std::vector<WinShim::TimerInfo> timers = WinShim::LiveTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].window, nullptr);
    host.Kill();
    EXPECT_TRUE(WinShim::LiveTimers().empty());
}

TEST_F(LifetimeTest, TimerRunsOncePerTickAfterASecondInstall) {
    InstallEngagedFrom10({});
    host.Install();
    EXPECT_EQ(TickAt(10.5), Commands(1510, -308, -125));
}

// A second install whose mapping fails keeps the view it has.
TEST_F(LifetimeTest, SecondInstallWithAFailedMappingKeepsTheEarlierView) {
    host.Install();
    WinShim::FailNextMapping(8);
    host.Install();
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 1);
    host.Click(129 + 123, 421);  // rudder up
    EXPECT_EQ(Block().rudderSensitivity, 1);
}

TEST_F(LifetimeTest, SecondInstallWithAFailedViewLeavesTheBlockAbsent) {
    host.Install();
    WinShim::FailNextView();
    host.Install();
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
    host.Click(129 + 123, 421);
    EXPECT_EQ(Block().rudderSensitivity, 0);
}

TEST_F(LifetimeTest, MappingOpensTheExistingBlockWithItsValues) {
    Block() = {1, 2, 3, 4, 5};
    host.Install();
    host.Click(129 + 123, 421);
    EXPECT_EQ(Block(), (Settings{2, 2, 3, 4, 5}));
}

// Each install opens the mapping again; the module keeps one handle on it for
// its life and closes the others, and the settings still outlive every kill.
TEST_F(LifetimeTest, RepeatedInstallsKeepOneHandleOnTheBlock) {
    for (int cycle = 0; cycle < 5; ++cycle) {
        host.Install();
        host.Click(129 + 123, 421);  // rudder up
        host.Kill();
    }
    EXPECT_EQ(WinShim::OpenMappingHandleCount(BlockName), 1);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
    EXPECT_EQ(Block().rudderSensitivity, 5);
}

// An hour of servo ticks sends far more events than a log should hold: the
// host keeps the first 100,000 since the last take and counts the rest,
// while still performing every one (the OFF switch still disengages).
TEST_F(LifetimeTest, TheEventLogIsBoundedAndCountsWhatItDrops) {
    InstallEngagedFrom10({});
    host.AdvanceTime(3'600'000);
    ClickCenterOf(host, *ActionBoxOf(host, 25));  // OFF
    const uint64_t ticks = 3'600'000 / 55;
    EXPECT_EQ(host.KeyEvents().size(), 100'000u);
    EXPECT_EQ(host.KeyEvents().size() + host.DroppedKeyEvents(), 3 * ticks + 1);
    EXPECT_EQ(host.Variable(AutopilotStateToken), 0.0);
    host.ClearKeyEvents();
    EXPECT_EQ(host.DroppedKeyEvents(), 0u);
}

}  // namespace
