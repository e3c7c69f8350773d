#include <gtest/gtest.h>

#include <string>

#include "winshim/ShimControl.h"

namespace {

class WindowAndHelp : public ::testing::Test {
protected:
    void SetUp() override { WinShim::Reset(); }
    void TearDown() override { WinShim::Reset(); }
};

TEST_F(WindowAndHelp, TheMainWindowIsFoundByItsClassWhileItExists) {
    HWND main = WinShim::MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), main);
    EXPECT_EQ(FindWindowA("fs98main", nullptr), main);
    EXPECT_EQ(FindWindowA("OtherClass", nullptr), nullptr);
    WinShim::SetMainWindow(false);
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), nullptr);
    EXPECT_EQ(WinShim::MainWindow(), nullptr);
    WinShim::Reset();
    EXPECT_NE(FindWindowA("FS98MAIN", nullptr), nullptr);
}

TEST_F(WindowAndHelp, HelpRequestsAreRecordedAndAnswered) {
    EXPECT_EQ(WinHelpA(nullptr, "gauges/KESTOR.TRIAD.HLP", HELP_CONTENTS, 0), TRUE);
    const std::vector<WinShim::HelpRequest> requests = WinShim::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_EQ(requests[0].file, "gauges/KESTOR.TRIAD.HLP");
    EXPECT_EQ(requests[0].command, HELP_CONTENTS);
    EXPECT_EQ(requests[0].data, 0u);
    WinShim::ClearHelpRequests();
    EXPECT_TRUE(WinShim::HelpRequests().empty());
}

// Kept until the host takes them, up to a number; a path no longer than Windows'.
TEST_F(WindowAndHelp, HelpRequestsAreCapped) {
    for (size_t k = 0; k < WinShim::MostHelpRequests; ++k) {
        ASSERT_EQ(WinHelpA(nullptr, "gauges/KESTOR.TRIAD.HLP", HELP_CONTENTS, 0), TRUE);
    }
    EXPECT_EQ(WinHelpA(nullptr, "gauges/KESTOR.TRIAD.HLP", HELP_CONTENTS, 0), FALSE);
    EXPECT_EQ(GetLastError(), 8u);
    EXPECT_EQ(WinShim::HelpRequests().size(), WinShim::MostHelpRequests);
    WinShim::ClearHelpRequests();
    const std::string longPath(261, 'a');
    EXPECT_EQ(WinHelpA(nullptr, longPath.c_str(), HELP_CONTENTS, 0), FALSE);
    EXPECT_EQ(GetLastError(), 206u);
    EXPECT_EQ(WinHelpA(nullptr, longPath.substr(1).c_str(), HELP_CONTENTS, 0), TRUE);
}

}  // namespace
