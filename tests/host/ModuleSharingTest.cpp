#include "tests/host/HostTestGauge.h"
#include "winshim/ShimControl.h"

namespace {

// The module and the host share one stand-in: what the gauge starts or maps,
// the host sees.
using ModuleSharing = HostTestGauge;

TEST_F(ModuleSharing, TheHostSeesTheBlockTheModuleMapped) {
    auto map = reinterpret_cast<TestGaugeMapBlockRoutine>(dlsym(host.ModuleHandleValue(), TestGaugeMapBlockSymbol));
    DWORD error = 99;
    auto* fields = static_cast<int32_t*>(map("ModuleBlock", &error));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(error, 0u);
    fields[1] = 12;
    auto* hostFields = static_cast<int32_t*>(WinShim::HostView("ModuleBlock", 20, false));
    ASSERT_NE(hostFields, nullptr);
    EXPECT_EQ(hostFields[1], 12);
    EXPECT_EQ(WinShim::LiveViewCount("ModuleBlock"), 1);
    map("ModuleBlock", &error);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
}

TEST_F(ModuleSharing, TimersTheModuleLeftRunningEndWithTheModule) {
    auto start = reinterpret_cast<TestGaugeStartTimerRoutine>(
        dlsym(host.ModuleHandleValue(), TestGaugeStartTimerSymbol));
    EXPECT_EQ(start(), 7u);
    ASSERT_EQ(WinShim::LiveTimers().size(), 1u);
    EXPECT_EQ(WinShim::LiveTimers()[0].window, WinShim::MainWindow());
    host.AdvanceTime(25);
    EXPECT_EQ(Probe().timerTicks, 2);
    host.Unload();
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    host.AdvanceTime(100);
}

}  // namespace
