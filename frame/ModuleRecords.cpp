#include "frame/GaugeFrame.h"
#include "frame/ModuleExport.h"

void HOSTCALL ModuleInit() {}

// A gauge built with FRAME_ONE_MODULE_ROUTINE names the same empty routine for
// both module calls, as the autopilot always has.
#if defined(FRAME_ONE_MODULE_ROUTINE)
#define MODULE_DEINIT_ROUTINE ModuleInit
#else
void HOSTCALL ModuleDeinit() {}
#define MODULE_DEINIT_ROUTINE ModuleDeinit
#endif

extern "C" {

MODULE_EXPORT constinit struct ImportTable ImportTable = {
    .entryId = ImportTableEntryId,
    .serviceTable = nullptr,
    .endId = 0,
    .endPointer = nullptr,
};

MODULE_EXPORT constinit struct Linkage Linkage = {
    .moduleId = LinkageModuleId,
    .moduleInit = ModuleInit,
    .moduleDeinit = MODULE_DEINIT_ROUTINE,
    .hostReserved = {},
    .gauges = {&gaugeHeader, nullptr},
};

}
