#include <gtest/gtest.h>

#include <vector>

#include "host/PanelHost.h"
#include "winshim/ShimControl.h"

namespace {

struct Firing {
    HWND window;
    UINT message;
    UINT_PTR id;
    DWORD time;
    bool operator==(const Firing&) const = default;
};

std::vector<Firing> firings;
// What a routine does besides noting its firing, set by a test.
void (*onFiring)(UINT_PTR id) = nullptr;

void CALLBACK NoteFiring(HWND window, UINT message, UINT_PTR id, DWORD time) {
    firings.push_back({window, message, id, time});
    if (onFiring != nullptr) {
        onFiring(id);
    }
}

std::vector<UINT_PTR> FiredIds() {
    std::vector<UINT_PTR> ids;
    for (const Firing& firing : firings) {
        ids.push_back(firing.id);
    }
    return ids;
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        WinShim::Reset();
        firings.clear();
        onFiring = nullptr;
    }
    void TearDown() override { WinShim::Reset(); }

    HWND main = WinShim::MainWindow();
};

TEST_F(Timers, AWindowTimerFiresPeriodicallyWithItsArguments) {
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(SetTimer(main, 100, 55, NoteFiring), 100u);
    WinShim::AdvanceClock(54);
    EXPECT_TRUE(firings.empty());
    WinShim::AdvanceClock(1);
    EXPECT_EQ(firings, (std::vector<Firing>{{main, WM_TIMER, 100, 55}}));
    WinShim::AdvanceClock(110);
    EXPECT_EQ(firings.size(), 3u);
    EXPECT_EQ(firings.back().time, 165u);
    EXPECT_EQ(WinShim::Now(), 165u);
}

TEST_F(Timers, SettingTheSameWindowAndIdReplacesTheTimer) {
    SetTimer(main, 100, 55, NoteFiring);
    WinShim::AdvanceClock(30);
    EXPECT_EQ(SetTimer(main, 100, 100, NoteFiring), 100u);
    const std::vector<WinShim::TimerInfo> live = WinShim::LiveTimers();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].intervalMs, 100u);
    EXPECT_EQ(live[0].dueMs, 130u);
    WinShim::AdvanceClock(99);
    EXPECT_TRUE(firings.empty());
}

TEST_F(Timers, ThreadTimersGetIdentifiersOfTheShimsChoosing) {
    const UINT_PTR first = SetTimer(nullptr, 100, 55, NoteFiring);
    const UINT_PTR second = SetTimer(nullptr, 100, 55, NoteFiring);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, 100u);
    EXPECT_NE(second, first);
    EXPECT_EQ(SetTimer(nullptr, second, 20, NoteFiring), second);  // names a live one: replaces it
    EXPECT_EQ(WinShim::LiveTimers().size(), 2u);
    WinShim::AdvanceClock(20);
    EXPECT_EQ(FiredIds(), (std::vector<UINT_PTR>{second}));
    EXPECT_EQ(firings[0].window, nullptr);
}

TEST_F(Timers, KillTimerFindsTimersByWindowAndId) {
    SetTimer(main, 5, 55, NoteFiring);
    const UINT_PTR thread = SetTimer(nullptr, 5, 55, NoteFiring);
    EXPECT_EQ(KillTimer(nullptr, 5), FALSE);
    EXPECT_EQ(KillTimer(main, thread), FALSE);
    EXPECT_EQ(KillTimer(nullptr, thread), TRUE);
    EXPECT_EQ(KillTimer(nullptr, thread), FALSE);
    EXPECT_EQ(KillTimer(main, 5), TRUE);
    EXPECT_EQ(KillTimer(nullptr, 0), FALSE);
    WinShim::AdvanceClock(1000);
    EXPECT_TRUE(firings.empty());
}

TEST_F(Timers, FailingTimersStartNothing) {
    WinShim::FailTimers(true);
    EXPECT_EQ(SetTimer(main, 100, 55, NoteFiring), 0u);
    EXPECT_EQ(SetTimer(nullptr, 100, 55, NoteFiring), 0u);
    EXPECT_TRUE(WinShim::LiveTimers().empty());
    WinShim::FailTimers(false);
    EXPECT_EQ(SetTimer(main, 100, 55, NoteFiring), 100u);
}

TEST_F(Timers, DueTimersFireInDueOrderThenCreationOrder) {
    SetTimer(main, 1, 30, NoteFiring);
    SetTimer(main, 2, 20, NoteFiring);
    SetTimer(main, 3, 60, NoteFiring);
    WinShim::AdvanceClock(60);
    EXPECT_EQ(FiredIds(), (std::vector<UINT_PTR>{2, 1, 2, 1, 2, 3}));
}

TEST_F(Timers, ARoutineMayKillOrStartTimers) {
    SetTimer(main, 1, 20, NoteFiring);
    SetTimer(main, 2, 20, NoteFiring);
    onFiring = [](UINT_PTR id) {
        if (id == 1 && firings.size() == 1) {
            KillTimer(WinShim::MainWindow(), 2);                  // due at the same moment
            SetTimer(WinShim::MainWindow(), 3, 10, NoteFiring);  // due within this advance
        }
        if (id == 3) {
            KillTimer(WinShim::MainWindow(), 3);
        }
    };
    WinShim::AdvanceClock(45);
    EXPECT_EQ(FiredIds(), (std::vector<UINT_PTR>{1, 3, 1}));
}

TEST_F(Timers, AProcessHasAtMostTenThousandAndAReplacementCountsOnce) {
    const UINT_PTR first = SetTimer(nullptr, 0, 1000, NoteFiring);
    for (size_t k = 1; k < WinShim::MostTimers; ++k) {
        ASSERT_NE(SetTimer(nullptr, 0, 1000, NoteFiring), 0u);
    }
    EXPECT_EQ(SetTimer(main, 1, 1000, NoteFiring), 0u);
    EXPECT_EQ(GetLastError(), 1158u);
    EXPECT_EQ(SetTimer(nullptr, first, 500, NoteFiring), first);
    EXPECT_EQ(WinShim::LiveTimerCount(), WinShim::MostTimers);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_EQ(SetTimer(main, 1, 1000, NoteFiring), 1u);
    WinShim::AdvanceClock(1000);
    EXPECT_EQ(firings.size(), WinShim::MostTimers);
}

TEST_F(Timers, EachKeepsWhoSetIt) {
    static int gauge = 0;
    WinShim::SetCallerChecks({.caller = [] { return static_cast<const void*>(&gauge); }});
    SetTimer(main, 1, 55, NoteFiring);
    WinShim::SetCallerChecks({});
    SetTimer(main, 2, 55, NoteFiring);
    const std::vector<WinShim::TimerInfo> live = WinShim::LiveTimers();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].setter, &gauge);
    EXPECT_EQ(live[1].setter, nullptr);
}

TEST_F(Timers, IntervalsBelowTenMillisecondsAreRaised) {
    SetTimer(main, 1, 0, NoteFiring);
    WinShim::AdvanceClock(30);
    EXPECT_EQ(firings.size(), 3u);
}

TEST_F(Timers, WindowTimersEndWithTheWindow) {
    SetTimer(main, 1, 20, NoteFiring);
    const UINT_PTR thread = SetTimer(nullptr, 1, 20, NoteFiring);
    WinShim::SetMainWindow(false);
    ASSERT_EQ(WinShim::LiveTimers().size(), 1u);
    EXPECT_EQ(WinShim::LiveTimers()[0].id, thread);
    EXPECT_EQ(SetTimer(main, 1, 20, NoteFiring), 0u);  // the window is gone
}

PanelHost* timedHost = nullptr;
std::vector<double> timesSeen;

void CALLBACK NoteHostTime(HWND, UINT, UINT_PTR, DWORD) {
    timesSeen.push_back(timedHost->Variable(TimeToken));
}

TEST_F(Timers, TheHostsTimeVariableReadsEachFiringsDueMoment) {
    PanelHost host;
    timedHost = &host;
    timesSeen.clear();
    host.SetVariable(TimeToken, 100.0);
    SetTimer(nullptr, 0, 55, NoteHostTime);
    host.AdvanceTime(120);
    EXPECT_EQ(timesSeen, (std::vector<double>{100.0 + 55 / 1000.0, 100.0 + 110 / 1000.0}));
    EXPECT_EQ(host.Variable(TimeToken), 100.0 + 120 / 1000.0);
}

}  // namespace
