#pragma once

#include <array>
#include <cstdint>

#include "tests/support/GaugeFixture.h"

inline constexpr const char* AutopilotGaugeName = "NQT-KESTOR-TRIAD-2K2-v3s";
inline constexpr const char* SettingsBlockName = "KestorTRIADSharedMemoryObject";

// The face's elements in drawing order.
enum FaceElementIndex : int {
    FaceBackgroundIndex,
    RudderDrumIndex,
    AileronDrumIndex,
    ElevatorDrumIndex,
    FaceCoverIndex,
    PitchIndexBarIndex,
    PitchSettingIndexIndex,
    BankSettingIndexIndex,
    HorizonBallIndex,
    HorizonBarIndex,
    VacuumNeedleIndex,
    EngageSwitchIndex,
    UpperCardIndex,
    LowerCardIndex,
    LubberLineIndex,
    FaceElementCount,
};

// The five settings in block order: rudder, aileron, elevator sensitivity,
// pitch setting, bank setting.
using SettingsValues = std::array<int32_t, 5>;

// A freshly loaded autopilot, not yet installed.
class FaceFixture : public GaugeFixture {
protected:
    FaceFixture() : GaugeFixture(AutopilotGaugeName) {}

    // The settings block as another module of the process sees it; null
    // while no block of that name exists.
    int32_t* SettingsBlock();
    SettingsValues ReadSettings();
    void WriteSettings(const SettingsValues& values);
};

// The same, installed: the block is created and the mouse list registered.
class InstalledFaceFixture : public FaceFixture {
protected:
    void SetUp() override;
};
