#include <gtest/gtest.h>

#include "tests/robustness/ProcessMemory.h"
#include "winshim/ShimControl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Found by LeakSanitizer in the sanitize build: records of the stand-in that
// stay valid for good (a gauge may still hold their handles) became
// unreachable once the stand-in forgot them, and showed as leaks.

namespace {

// Whether LeakSanitizer finds anything unreachable now.
bool LeaksNow() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

class StandInLeaks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UnderAddressSanitizer()) {
            GTEST_SKIP() << "needs LeakSanitizer: run under the sanitize preset";
        }
        WinShim::Reset(true);
    }
};

TEST_F(StandInLeaks, CreateFileMappingThenResetDroppingTheMappings) {
    ASSERT_NE(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 20, "StandInLeaks"), nullptr);
    WinShim::Reset(true);
    EXPECT_FALSE(LeaksNow());
}

TEST_F(StandInLeaks, MainWindowClosedReopenedAndClosedAgain) {
    for (bool present : {false, true, false, true}) {
        WinShim::SetMainWindow(present);
    }
    EXPECT_FALSE(LeaksNow());
}

}  // namespace
