#include <iterator>

#include "autopilot/Face.h"
#include "autopilot/FaceClicks.h"
#include "autopilot/FaceLayout.h"
#include "autopilot/Knobs.h"
#include "frame/MouseRows.h"
#include "frame/PanelServices.h"

using namespace AutopilotLayout;

namespace {

constexpr uint32_t Click = MouseLeftClick;
constexpr uint32_t Repeat = MouseLeftClickRepeat;

}  // namespace

// Rows numbered from 0, as the bench and the host's click results count
// them; 0 and 45 enclose the rest.
constinit MouseRect faceMouseList[] = {
    OpenGaugeArea(0xA70C),                                                              //  0
    OpenArea(directionalGyroArea, 0xA005),                                              //  1
    CloseArea(),                                                                        //  2
    OpenArea(cagingKnobArea, 0xA02D),                                                   //  3
    EventAction(cagingKnobLeftHalf, BackwardCursor, Repeat, GyroHeadingLeftEvent),      //  4
    EventAction(cagingKnobRightHalf, ForwardCursor, Repeat, GyroHeadingRightEvent),     //  5
    CloseArea(),                                                                        //  6
    OpenArea(rudKnobArea, 0xA037),                                                      //  7
    EventAction(rudKnobLeftHalf, BackwardCursor, Repeat, HeldHeadingLeftEvent),         //  8 L
    EventAction(rudKnobRightHalf, ForwardCursor, Repeat, HeldHeadingRightEvent),        //  9 R
    CloseArea(),                                                                        // 10
    OpenArea(gyroHorizonArea, 0xA004),                                                  // 11
    CloseArea(),                                                                        // 12
    OpenArea(vacuumGaugeArea, 0xA036),                                                  // 13
    CloseArea(),                                                                        // 14
    OpenArea(bankKnobArea),                                                             // 15
    RoutineAction(bankKnobLeftHalf, BackwardCursor, Repeat, BankSettingUp),             // 16 L
    RoutineAction(bankKnobRightHalf, ForwardCursor, Repeat, BankSettingDown),           // 17 R
    CloseArea(),                                                                        // 18
    OpenArea(pitchKnobArea),                                                            // 19
    RoutineAction(pitchKnobLeftHalf, BackwardCursor, Repeat, PitchSettingDown),         // 20 L
    RoutineAction(pitchKnobRightHalf, ForwardCursor, Repeat, PitchSettingUp),           // 21 R
    CloseArea(),                                                                        // 22
    OpenArea(switchArea, 0xA121),                                                       // 23
    RoutineAction(switchOnPart, ForwardCursor, Click, AutopilotOnClick),                // 24
    RoutineAction(switchOffPart, BackwardCursor, Click, AutopilotOffClick),             // 25
    CloseArea(),                                                                        // 26
    OpenArea(instructionPlateArea),                                                     // 27
    RoutineAction(instructionPlateAction, PressCursor, Click, HelpClick),               // 28
    CloseArea(),                                                                        // 29
    OpenArea(rudderSensitivityArea),                                                    // 30
    RoutineAction(sensitivityDownPart, BackwardCursor, Repeat, RudderSensitivityDown),  // 31
    RoutineAction(sensitivityResetPart, PressCursor, Repeat, RudderSensitivityReset),   // 32
    RoutineAction(sensitivityUpPart, ForwardCursor, Repeat, RudderSensitivityUp),       // 33
    CloseArea(),                                                                        // 34
    OpenArea(aileronSensitivityArea),                                                   // 35
    RoutineAction(sensitivityDownPart, BackwardCursor, Repeat, AileronSensitivityDown), // 36
    RoutineAction(sensitivityResetPart, PressCursor, Repeat, AileronSensitivityReset),  // 37
    RoutineAction(sensitivityUpPart, ForwardCursor, Repeat, AileronSensitivityUp),      // 38
    CloseArea(),                                                                        // 39
    OpenArea(elevatorSensitivityArea),                                                  // 40
    RoutineAction(sensitivityDownPart, BackwardCursor, Repeat, ElevatorSensitivityDown), // 41
    RoutineAction(sensitivityResetPart, PressCursor, Repeat, ElevatorSensitivityReset), // 42
    RoutineAction(sensitivityUpPart, ForwardCursor, Repeat, ElevatorSensitivityUp),     // 43
    CloseArea(),                                                                        // 44
    CloseArea(),                                                                        // 45
    EndOfList(),                                                                        // 46
};
static_assert(std::size(faceMouseList) == 47);
