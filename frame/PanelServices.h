/*
 * Declares the host's panel-service table as 48 pointer slots, naming only the slots the gauges
 * call, and checks each named slot's position with static_asserts. The frame's gauge routines call
 * slots 24 to 34 through PanelServices(). It also holds the host's variable tokens, key events and
 * the identifying numbers of the exported records.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/HostRecords.h"

// The host's panel-service table. The host writes its address into
// ImportTable.serviceTable; slot n sits n pointers from the start. Slots the
// gauges never call are kept as opaque entries.
using QueryElementsService = int32_t(HOSTCALL*)(ElementCommon* root);
using InstallElementsService = void(HOSTCALL*)(ElementCommon* root, ModuleHandle module);
using ElementsService = void(HOSTCALL*)(ElementCommon* root);
using GenerateElementsService = void(HOSTCALL*)(ElementCommon* root, uint32_t argument);
using InstallMouseListService = void(HOSTCALL*)(MouseRect* mouseList, GaugeHeader* header,
                                                void* faceSize);
using MouseListService = void(HOSTCALL*)(MouseRect* mouseList, GaugeHeader* header);
using SendKeyEventService = void(HOSTCALL*)(int32_t event, int32_t value);
using VariableService = void(HOSTCALL*)(ModuleVariable* variable);
using UnusedService = void*;

// Fixes the table's size: the 24 leading opaque slots, the named slots and the opaque ones between
// them, and the 7 trailing slots add up to 48.
inline constexpr int PanelServiceSlotCount = 48;

struct PanelServiceTable {
    UnusedService slots0To23[24];
    QueryElementsService queryElements;            // 24
    InstallElementsService installElements;        // 25
    ElementsService initializeElements;            // 26
    ElementsService updateElements;                // 27
    GenerateElementsService generateElements;      // 28
    ElementsService plotElements;                  // 29
    UnusedService slot30;
    ElementsService killElements;                  // 31
    InstallMouseListService installMouseList;      // 32
    MouseListService registerMouseList;            // 33
    MouseListService unregisterMouseList;          // 34
    UnusedService slot35;
    SendKeyEventService sendKeyEvent;              // 36
    UnusedService slot37;
    VariableService initializeVariable;            // 38
    UnusedService slot39;
    VariableService lookupVariable;                // 40
    UnusedService slots41To47[7];
};

// Offsets are counted in pointers, so the checks hold on every target: slot 24 sits 96 bytes in on
// win32 and 192 on a 64-bit native build.
static_assert(offsetof(PanelServiceTable, queryElements) == 24 * sizeof(void*));
static_assert(offsetof(PanelServiceTable, killElements) == 31 * sizeof(void*));
static_assert(offsetof(PanelServiceTable, installMouseList) == 32 * sizeof(void*));
static_assert(offsetof(PanelServiceTable, sendKeyEvent) == 36 * sizeof(void*));
static_assert(offsetof(PanelServiceTable, initializeVariable) == 38 * sizeof(void*));
static_assert(offsetof(PanelServiceTable, lookupVariable) == 40 * sizeof(void*));
static_assert(sizeof(PanelServiceTable) == PanelServiceSlotCount * sizeof(void*));

// Host variable tokens.
enum VariableToken : int32_t {
    // Values for a ModuleVariable's token.
    AircraftLatitudeToken = 71,
    AircraftLongitudeToken = 72,
    PitchAttitudeToken = 78,
    BankAngleToken = 80,
    GyroHeadingToken = 84,
    AircraftHeadingToken = 86,
    AutopilotStateToken = 103,
    HeldHeadingToken = 107,
    Engine1Token = 148,
    Engine2Token = 183,
    Engine3Token = 218,
    Engine4Token = 253,
    VacuumToken = 353,
    TimeToken = 604,
};

// Host key events.
enum KeyEvent : int32_t {
    // Passed to sendKeyEvent, or as the eventId of a mouse row the host answers itself.
    StationStepEvent = 0x10000,
    PitchChannelEvent = 0x100E2,
    BankChannelEvent = 0x100E3,
    HeadingChannelEvent = 0x100E4,
    AutopilotOffEvent = 0x100FF,
    AutopilotOnEvent = 0x10100,
    GyroHeadingRightEvent = 0x10155,
    GyroHeadingLeftEvent = 0x10156,
    HeldHeadingRightEvent = 0x10157,
    HeldHeadingLeftEvent = 0x10158,
};

// Written into Linkage.moduleId, ImportTable.entryId and GaugeHeader.headerVersion respectively.
inline constexpr int32_t LinkageModuleId = 0x13;
inline constexpr int32_t ImportTableEntryId = 0x0F;
inline constexpr int32_t GaugeHeaderVersion = 610;
