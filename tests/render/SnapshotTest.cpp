#include <gtest/gtest.h>

#include <cstring>

#include "autopilot/HostFacts.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/SnapshotCompare.h"
#include "winshim/ShimControl.h"

// A few faces against reference images: what changes in a render shows up
// here, to be refreshed deliberately or fixed.

namespace {

struct SnapshotCase {
    const char* name;
    const char* gauge;
    void (*prepare)(PanelHost& host);  // after install, before the update
};

void PrintTo(const SnapshotCase& c, std::ostream* out) {
    *out << c.name;
}

class Snapshot : public GaugeFixture, public testing::WithParamInterface<SnapshotCase> {
protected:
    Snapshot() : GaugeFixture(GetParam().gauge) {}
};

TEST_P(Snapshot, MatchesItsReference) {
    host.Install();
    GetParam().prepare(host);
    host.Update();
    EXPECT_TRUE(MatchesSnapshot(RenderChecked(host), GetParam().name));
}

void AsInstalled(PanelHost&) {}

// Station 12, the stations 60 arc-minutes south and west of the aircraft
// (bearing 225), heading 30: the arrow 195 degrees clockwise from the nose.
void Station12OffToOneSide(PanelHost& host) {
    for (int click = 0; click < 11; ++click) {
        host.Click(60, 273);
    }
    host.TakeKeyEvents();
    host.SetVariable(AircraftLatitudeToken, 60 * 60 * 30.8695987654321);
    host.SetVariable(AircraftLongitudeToken, 60 * 281474976710656.0 / 21600);
    host.SetVariable(AircraftHeadingToken, 30);
}

// Engaged, every setting away from zero, turning and climbing off the held heading.
void AutopilotEngaged(PanelHost& host) {
    const int32_t settings[5] = {8, -6, 12, 10, 30};
    std::memcpy(WinShim::HostView(AutopilotFacts::SettingsBlockName, sizeof settings, true), settings, sizeof settings);
    host.SetVariable(AutopilotStateToken, 1);
    host.SetVariable(GyroHeadingToken, 123);
    host.SetVariable(HeldHeadingToken, 140);
    host.SetVariable(PitchAttitudeToken, -5);
    host.SetVariable(BankAngleToken, 15);
    host.SetVariable(VacuumToken, 5.2);
}

INSTANTIATE_TEST_SUITE_P(Faces, Snapshot,
                         testing::Values(SnapshotCase{"dravelo-station1", "dravelo", AsInstalled},
                                         SnapshotCase{"dravelo-station12-offside", "dravelo", Station12OffToOneSide},
                                         SnapshotCase{"autopilot-disengaged", AutopilotFacts::ShippedName, AsInstalled},
                                         SnapshotCase{"autopilot-engaged", AutopilotFacts::ShippedName, AutopilotEngaged}),
                         [](const testing::TestParamInfo<SnapshotCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
