#include "autopilot/Face.h"
#include "autopilot/Knobs.h"
#include "frame/PanelServices.h"

namespace {

constexpr uint32_t Click = MouseLeftClick;
constexpr uint32_t Repeat = MouseLeftClickRepeat;

constexpr MouseRect OpenArea(PixelBox box, int32_t helpId) {
    return {.kind = MouseAreaOpen, .box = box, .cursor = -1, .helpId = helpId};
}

constexpr MouseRect EventAction(PixelBox box, int32_t cursor, uint32_t flags, int32_t event) {
    return {.kind = MouseAction, .box = box, .cursor = cursor, .mouseFlags = flags, .eventId = event};
}

constexpr MouseRect RoutineAction(PixelBox box, int32_t cursor, uint32_t flags,
                                  MouseRoutine routine) {
    return {.kind = MouseAction, .box = box, .cursor = cursor, .mouseFlags = flags,
            .routine = routine};
}

constexpr MouseRect CloseArea() {
    return {.kind = MouseAreaClose, .cursor = -1};
}

constexpr MouseRect EndOfList() {
    return {.kind = MouseListEnd, .cursor = -1};
}

}  // namespace

// Area boxes in face pixels, action boxes relative to their area. The
// sensitivity areas reach below the face, and each one's right action area a
// pixel past the area, as the panel has always had them.
constinit MouseRect faceMouseList[47] = {
    OpenArea({0, 0, 0, 0}, 0xA70C),                                               //  1 whole gauge
    OpenArea({39, 96, 246, 154}, 0xA005),                                         //  2 directional gyro
    CloseArea(),                                                                  //  3
    OpenArea({127, 355, 64, 60}, 0xA02D),                                         //  4 caging knob
    EventAction({0, 0, 30, 60}, 2, Repeat, GyroHeadingLeftEvent),                 //  5 left half
    EventAction({35, 0, 32, 60}, 1, Repeat, GyroHeadingRightEvent),               //  6 right half
    CloseArea(),                                                                  //  7
    OpenArea({241, 13, 76, 76}, 0xA037),                                          //  8 RUD knob
    EventAction({0, 0, 36, 76}, 2, Repeat, HeldHeadingLeftEvent),                 //  9 left half, L
    EventAction({41, 0, 38, 76}, 1, Repeat, HeldHeadingRightEvent),               // 10 right half, R
    CloseArea(),                                                                  // 11
    OpenArea({364, 87, 264, 234}, 0xA004),                                        // 12 gyro horizon
    CloseArea(),                                                                  // 13
    OpenArea({653, 74, 107, 85}, 0xA036),                                         // 14 vacuum gauge
    CloseArea(),                                                                  // 15
    OpenArea({338, 13, 76, 76}, 0),                                               // 16 AIL knob
    RoutineAction({0, 0, 28, 60}, 2, Repeat, BankSettingUp),                      // 17 left half, L
    RoutineAction({32, 0, 30, 60}, 1, Repeat, BankSettingDown),                   // 18 right half, R
    CloseArea(),                                                                  // 19
    OpenArea({580, 13, 76, 76}, 0),                                               // 20 ELE knob
    RoutineAction({0, 0, 36, 76}, 2, Repeat, PitchSettingDown),                   // 21 left half, L
    RoutineAction({41, 0, 38, 76}, 1, Repeat, PitchSettingUp),                    // 22 right half, R
    CloseArea(),                                                                  // 23
    OpenArea({578, 329, 81, 80}, 0xA121),                                         // 24 ON/OFF switch
    RoutineAction({0, 12, 24, 52}, 1, Click, AutopilotOnClick),                   // 25 left part, ON
    RoutineAction({57, 12, 24, 52}, 2, Click, AutopilotOffClick),                 // 26 right part, OFF
    CloseArea(),                                                                  // 27
    OpenArea({624, 204, 122, 119}, 0),                                            // 28 instruction plate
    RoutineAction({10, 10, 102, 99}, 5, Click, HelpClick),                        // 29
    CloseArea(),                                                                  // 30
    OpenArea({129, 416, 144, 28}, 0),                                             // 31 rudder sensitivity
    RoutineAction({0, 0, 44, 28}, 2, Repeat, RudderSensitivityDown),              // 32
    RoutineAction({53, 0, 40, 28}, 5, Repeat, RudderSensitivityReset),            // 33
    RoutineAction({101, 0, 44, 28}, 1, Repeat, RudderSensitivityUp),              // 34
    CloseArea(),                                                                  // 35
    OpenArea({365, 416, 144, 28}, 0),                                             // 36 aileron sensitivity
    RoutineAction({0, 0, 44, 28}, 2, Repeat, AileronSensitivityDown),             // 37
    RoutineAction({53, 0, 40, 28}, 5, Repeat, AileronSensitivityReset),           // 38
    RoutineAction({101, 0, 44, 28}, 1, Repeat, AileronSensitivityUp),             // 39
    CloseArea(),                                                                  // 40
    OpenArea({591, 416, 144, 28}, 0),                                             // 41 elevator sensitivity
    RoutineAction({0, 0, 44, 28}, 2, Repeat, ElevatorSensitivityDown),            // 42
    RoutineAction({53, 0, 40, 28}, 5, Repeat, ElevatorSensitivityReset),          // 43
    RoutineAction({101, 0, 44, 28}, 1, Repeat, ElevatorSensitivityUp),            // 44
    CloseArea(),                                                                  // 45
    CloseArea(),                                                                  // 46 closes 1
    EndOfList(),                                                                  // 47
};
