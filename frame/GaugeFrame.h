#pragma once

#include "frame/PanelServices.h"

// What each gauge gives the frame, in its Gauge.cpp: its header (named
// gaugeHeader so that the exported Linkage can refer to it), its mouse list
// and the steps it adds at the frame's hook points. A gauge that adds nothing
// leaves the hooks null.
struct GaugeHooks {
    void (*beforeInstall)();  // before the element tree is installed
    void (*afterInstall)();   // after the mouse list is registered
    void (*afterUpdate)();    // after the element tree is updated
    void (*beforeKill)();     // before the mouse list is unregistered
};

struct GaugeParts {
    MouseRect* mouseList;
    GaugeHooks hooks;
};

extern GaugeHeader gaugeHeader;
extern const GaugeParts gaugeParts;

// The two exported records, named as the host looks them up.
extern "C" {
extern struct ImportTable ImportTable;
extern struct Linkage Linkage;
}

// The host's service table, as the host wrote it into ImportTable.
inline PanelServiceTable& PanelServices() {
    return *::ImportTable.serviceTable;
}

int32_t HOSTCALL GaugeQuery();
void HOSTCALL GaugeInstall(ModuleHandle module);
void HOSTCALL GaugeInitialize();
void HOSTCALL GaugeUpdate();
void HOSTCALL GaugeGenerate(uint32_t argument);
void HOSTCALL GaugeDraw();
void HOSTCALL GaugeKill();

void HOSTCALL ModuleInit();
void HOSTCALL ModuleDeinit();

// A gauge's header: its name, root list and nominal width, with the frame's
// seven routines.
constexpr GaugeHeader FrameGaugeHeader(const char* gaugeName, ElementList* elementList,
                                       int32_t sizeMm) {
    return {
        .headerVersion = GaugeHeaderVersion,
        .gaugeName = gaugeName,
        .elementList = elementList,
        .queryRoutine = GaugeQuery,
        .installRoutine = GaugeInstall,
        .initializeRoutine = GaugeInitialize,
        .updateRoutine = GaugeUpdate,
        .generateRoutine = GaugeGenerate,
        .drawRoutine = GaugeDraw,
        .killRoutine = GaugeKill,
        .reserved = 0,
        .sizeMm = sizeMm,
        .hostReserved = {},
    };
}
