#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/HostRecords.h"
#include "host/ModuleMemory.h"

// The checks the host makes of every record a gauge hands it before it
// follows any pointer in it: each record lies whole in the module's memory
// (writable where the host writes into it), each routine is code of the
// module, each list ends within its bounds, each text within the module, each
// bitmap number is one of the module's. False with one line that names the
// record and the bad value.

// Linkage, ImportTable, the gauge header and everything reachable from it.
bool CheckGaugeRecords(const ModuleMemory& memory, const ::Linkage* linkage, const ::ImportTable* importTable,
                       const std::vector<int32_t>& bitmapIds, std::string& error);

// An element tree handed to a service; bitmapIds null: the numbers unchecked.
// hostRecords: records may also lie in the host's own memory (InHostMemory).
bool CheckElementTree(const ModuleMemory& memory, const ElementCommon* root, const std::vector<int32_t>* bitmapIds,
                      std::string& error, bool hostRecords = false);

bool CheckMouseList(const ModuleMemory& memory, const MouseRect* list, std::string& error, bool hostRecords = false);

// A routine the host is about to call: null, or code of the module.
inline bool MayCall(const ModuleMemory& memory, const void* routine) {
    return routine == nullptr || memory.IsCode(routine);
}
