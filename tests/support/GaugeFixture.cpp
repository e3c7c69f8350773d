#include "tests/support/GaugeFixture.h"

#include "winshim/ShimControl.h"

GaugeFixture::GaugeFixture(std::string gaugeName) : gaugeName(std::move(gaugeName)) {}

void GaugeFixture::SetUp() {
    WinShim::Reset(true);
    std::string error;
    ASSERT_TRUE(host.Load(gaugeName, &error)) << error;
}

void GaugeFixture::TearDown() {
    EXPECT_TRUE(host.Errors().empty()) << "host errors:\n" << JoinLines(host.Errors());
    host.Unload();
    // No timer of the unloaded module may fire into the next test.
    WinShim::Reset(true);
}

void GaugeFixture::InstallAndUpdate() {
    host.Install();
    host.Update();
}
