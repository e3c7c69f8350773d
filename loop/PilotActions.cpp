#include "loop/PilotActions.h"

#include <cmath>
#include <cstdlib>

#include "autopilot/HostFacts.h"
#include "loop/PanelMeaning.h"
#include "winshim/ShimControl.h"

namespace loop {

using namespace flight;

namespace {

using AutopilotFacts::MiddleOf;
namespace Layout = AutopilotLayout;

// Two halves of a knob or the down and up parts of a drum: the click that
// lowers the setting and the one that raises it.
struct Stepper {
    PixelPoint lower;
    PixelPoint raise;
};

constexpr Stepper RudKnob{MiddleOf(Layout::RudKnobArea, Layout::RudKnobLeftHalf),
                          MiddleOf(Layout::RudKnobArea, Layout::RudKnobRightHalf)};
constexpr Stepper BankKnob{MiddleOf(Layout::BankKnobArea, Layout::BankKnobRightHalf),
                           MiddleOf(Layout::BankKnobArea, Layout::BankKnobLeftHalf)};
constexpr Stepper PitchKnob{MiddleOf(Layout::PitchKnobArea, Layout::PitchKnobLeftHalf),
                            MiddleOf(Layout::PitchKnobArea, Layout::PitchKnobRightHalf)};

constexpr Stepper Drum(const PixelBox& area) {
    return {MiddleOf(area, Layout::SensitivityDownPart), MiddleOf(area, Layout::SensitivityUpPart)};
}

void ClickSteps(PanelHost& host, const Stepper& stepper, long steps) {
    const PixelPoint at = steps < 0 ? stepper.lower : stepper.raise;
    for (long i = 0; i < std::labs(steps); ++i) {
        host.Click(at.x, at.y);
    }
}

// The settings as the panel holds them, in the shared block the gauge opened.
AutopilotFacts::SettingsBlock& Settings() {
    return *static_cast<AutopilotFacts::SettingsBlock*>(
        WinShim::HostView(AutopilotFacts::SettingsBlockName, sizeof(AutopilotFacts::SettingsBlock), false));
}

void Note(std::string& done, const std::string& what) {
    done += (done.empty() ? "" : ";") + what;
}

void SetByClicks(PanelHost& host, const Stepper& stepper, const std::optional<int32_t>& target,
                 int32_t AutopilotFacts::SettingsBlock::*field, const char* name, std::string& done) {
    if (!target) {
        return;
    }
    ClickSteps(host, stepper, *target - Settings().*field);
    Note(done, std::string(name) + "=" + std::to_string(Settings().*field));
}

// The short way round, in whole degrees.
long HeadingSteps(double from, double to) {
    double difference = std::fmod(to - from, 360.0);
    if (difference > 180.0) {
        difference -= 360.0;
    } else if (difference < -180.0) {
        difference += 360.0;
    }
    return std::lround(difference);
}

}  // namespace

AutopilotFacts::SettingsBlock PanelSettings() {
    return Settings();
}

std::string Perform(PanelHost& host, const PilotAction& action) {
    std::string done;
    if (action.heldHeading) {
        ClickSteps(host, RudKnob, HeadingSteps(host.Variable(HeldHeadingToken), *action.heldHeading));
        char text[32];
        std::snprintf(text, sizeof text, "heldHeading=%g", host.Variable(HeldHeadingToken));
        Note(done, text);
    }
    using Block = AutopilotFacts::SettingsBlock;
    SetByClicks(host, Drum(Layout::RudderSensitivityArea), action.rudderSensitivity, &Block::rudderSensitivity,
                "rudderSensitivity", done);
    SetByClicks(host, Drum(Layout::AileronSensitivityArea), action.aileronSensitivity, &Block::aileronSensitivity,
                "aileronSensitivity", done);
    SetByClicks(host, Drum(Layout::ElevatorSensitivityArea), action.elevatorSensitivity,
                &Block::elevatorSensitivity, "elevatorSensitivity", done);
    SetByClicks(host, PitchKnob, action.pitchSetting, &Block::pitchSetting, "pitchSetting", done);
    SetByClicks(host, BankKnob, action.bankSetting, &Block::bankSetting, "bankSetting", done);
    if (action.engage) {
        const PixelPoint at = *action.engage ? AutopilotFacts::EngageClick : AutopilotFacts::DisengageClick;
        host.Click(at.x, at.y);
        Note(done, *action.engage ? "autopilot=on" : "autopilot=off");
    }
    if (action.vacuum) {
        host.SetVariable(VacuumToken, *action.vacuum);
        char text[32];
        std::snprintf(text, sizeof text, "vacuum=%g", *action.vacuum);
        Note(done, text);
    }
    if (action.engines) {
        const int32_t tokens[4] = {Engine1Token, Engine2Token, Engine3Token, Engine4Token};
        for (int i = 0; i < 4; ++i) {
            host.SetVariable(tokens[i], (*action.engines)[i]);
        }
        char text[96];
        std::snprintf(text, sizeof text, "engines=%g/%g/%g/%g", (*action.engines)[0], (*action.engines)[1],
                      (*action.engines)[2], (*action.engines)[3]);
        Note(done, text);
    }
    return done;
}

}  // namespace loop
