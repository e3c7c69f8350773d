/*
 * Reads and writes the five shared settings as another module sees them, and installs the gauge
 * once the loaded fixture's setup has succeeded.
 */
#include "tests/autopilot/FaceTestFixture.h"

#include <algorithm>

#include "winshim/ShimControl.h"

int32_t* FaceFixture::SettingsBlock() {
    return static_cast<int32_t*>(WinShim::HostView(SettingsBlockName, sizeof(SettingsValues), false));
}

SettingsValues FaceFixture::ReadSettings() {
    SettingsValues values{};
    // A missing block yields zeros plus a non-fatal failure; WriteSettings instead asserts,
    // returning before any copy.
    if (int32_t* block = SettingsBlock(); block != nullptr) {
        std::copy_n(block, values.size(), values.begin());
    } else {
        ADD_FAILURE() << "no settings block";
    }
    return values;
}

void FaceFixture::WriteSettings(const SettingsValues& values) {
    int32_t* block = SettingsBlock();
    ASSERT_NE(block, nullptr) << "no settings block";
    std::copy(values.begin(), values.end(), block);
}

void InstalledFaceFixture::SetUp() {
    FaceFixture::SetUp();
    if (!HasFatalFailure()) {
        host.Install();
    }
}
