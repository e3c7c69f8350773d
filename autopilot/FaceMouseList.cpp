#include <iterator>

#include "autopilot/Face.h"
#include "autopilot/FaceClicks.h"
#include "autopilot/FaceLayout.h"
#include "autopilot/Knobs.h"
#include "frame/MouseRows.h"
#include "frame/PanelServices.h"

using namespace AutopilotLayout;

namespace {

constexpr uint32_t click = MouseLeftClick;
constexpr uint32_t repeat = MouseLeftClickRepeat;

}  // namespace

// Numbered as the panel's list has always been; 1 and 46 enclose the rest.
constinit MouseRect faceMouseList[] = {
    OpenGaugeArea(0xA70C),                                                                 //  1
    OpenArea(directionalGyroArea, 0xA005),                                                 //  2
    CloseArea(),                                                                           //  3
    OpenArea(cagingKnobArea, 0xA02D),                                                      //  4
    EventAction(cagingKnobLeftHalf, BackwardCursor, repeat, GyroHeadingLeftEvent),         //  5
    EventAction(cagingKnobRightHalf, ForwardCursor, repeat, GyroHeadingRightEvent),        //  6
    CloseArea(),                                                                           //  7
    OpenArea(rudKnobArea, 0xA037),                                                         //  8
    EventAction(rudKnobLeftHalf, BackwardCursor, repeat, HeldHeadingLeftEvent),            //  9 L
    EventAction(rudKnobRightHalf, ForwardCursor, repeat, HeldHeadingRightEvent),           // 10 R
    CloseArea(),                                                                           // 11
    OpenArea(gyroHorizonArea, 0xA004),                                                     // 12
    CloseArea(),                                                                           // 13
    OpenArea(vacuumGaugeArea, 0xA036),                                                     // 14
    CloseArea(),                                                                           // 15
    OpenArea(ailKnobArea),                                                                 // 16
    RoutineAction(ailKnobLeftHalf, BackwardCursor, repeat, BankSettingUp),                 // 17 L
    RoutineAction(ailKnobRightHalf, ForwardCursor, repeat, BankSettingDown),               // 18 R
    CloseArea(),                                                                           // 19
    OpenArea(eleKnobArea),                                                                 // 20
    RoutineAction(eleKnobLeftHalf, BackwardCursor, repeat, PitchSettingDown),              // 21 L
    RoutineAction(eleKnobRightHalf, ForwardCursor, repeat, PitchSettingUp),                // 22 R
    CloseArea(),                                                                           // 23
    OpenArea(switchArea, 0xA121),                                                          // 24
    RoutineAction(switchOnPart, ForwardCursor, click, AutopilotOnClick),                   // 25
    RoutineAction(switchOffPart, BackwardCursor, click, AutopilotOffClick),                // 26
    CloseArea(),                                                                           // 27
    OpenArea(instructionPlateArea),                                                        // 28
    RoutineAction(instructionPlateAction, PressCursor, click, HelpClick),                  // 29
    CloseArea(),                                                                           // 30
    OpenArea(rudderSensitivityArea),                                                       // 31
    RoutineAction(sensitivityDownPart, BackwardCursor, repeat, RudderSensitivityDown),     // 32
    RoutineAction(sensitivityResetPart, PressCursor, repeat, RudderSensitivityReset),      // 33
    RoutineAction(sensitivityUpPart, ForwardCursor, repeat, RudderSensitivityUp),          // 34
    CloseArea(),                                                                           // 35
    OpenArea(aileronSensitivityArea),                                                      // 36
    RoutineAction(sensitivityDownPart, BackwardCursor, repeat, AileronSensitivityDown),    // 37
    RoutineAction(sensitivityResetPart, PressCursor, repeat, AileronSensitivityReset),     // 38
    RoutineAction(sensitivityUpPart, ForwardCursor, repeat, AileronSensitivityUp),         // 39
    CloseArea(),                                                                           // 40
    OpenArea(elevatorSensitivityArea),                                                     // 41
    RoutineAction(sensitivityDownPart, BackwardCursor, repeat, ElevatorSensitivityDown),   // 42
    RoutineAction(sensitivityResetPart, PressCursor, repeat, ElevatorSensitivityReset),    // 43
    RoutineAction(sensitivityUpPart, ForwardCursor, repeat, ElevatorSensitivityUp),        // 44
    CloseArea(),                                                                           // 45
    CloseArea(),                                                                           // 46
    EndOfList(),                                                                           // 47
};
static_assert(std::size(faceMouseList) == 47);
