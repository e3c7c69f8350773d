#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/GaugeRecordCheck.h"
#include "host/HostState.h"
#include "winshim/ShimControl.h"

namespace {

PanelHost::State* activeHost = nullptr;

[[gnu::cold, gnu::noinline]] void SayNoHost(const char* service) {
    std::fprintf(stderr, "panel host: %s called with no host serving\n", service);
}

// A call that no host can take (after its host is gone) still gets said.
PanelHost::State* Host(const char* service) {
    if (activeHost == nullptr) [[unlikely]] {
        SayNoHost(service);
    }
    return activeHost;
}

uintptr_t Arg(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

// A dead gauge may still run on in the routine that called into the host
// when a callback of it faulted: its services do nothing for it.
bool Alive(PanelHost::State& host) {
    return host.death.empty();
}

// A tree handed to a service: one the host walked already, or one that
// passes the checks.
bool KnownTree(PanelHost::State& host, const char* service, ElementCommon* root) {
    if (host.TreeOf(root) != nullptr) {
        return true;
    }
    std::string error;
    if (!CheckElementTree(host.memory, root, nullptr, error, true)) {
        host.Error(host.Blame() + service + " was handed the element tree " + HexValue(Arg(root)) + ": " + error +
                   ": call refused");
        return false;
    }
    return true;
}

[[gnu::cold, gnu::noinline]] bool RefuseVariableRecord(PanelHost::State& host, const char* service,
                                                       const ModuleVariable* variable) {
    host.Error(host.Blame() + service + " was handed " + HexValue(Arg(variable)) +
               ", which is no variable record of the module: call refused");
    return false;
}

[[gnu::noinline]] bool UnknownVariableRecord(PanelHost::State& host, const char* service,
                                             const ModuleVariable* variable) {
    if (host.running != nullptr && InGaugeFrames(host, variable, sizeof *variable)) {
        return true;
    }
    if (host.memory.Holds(variable, sizeof *variable, MemoryRead | MemoryWrite)) {
        host.writableRecords.Add(variable);
        return true;
    }
    if (host.running != nullptr ? GaugeMayWriteBeyondModule(host, variable, sizeof *variable)
                                : InHostMemory(variable, sizeof *variable, MemoryRead | MemoryWrite)) {
        return true;
    }
    return RefuseVariableRecord(host, service, variable);
}

// A variable record the service may write: in the module or on the stack of
// the gauge's routine that calls, or the host's own when the host calls. One
// the module's check passed before is taken at once.
inline bool VariableRecord(PanelHost::State& host, const char* service, const ModuleVariable* variable) {
    return host.writableRecords.Has(variable) || UnknownVariableRecord(host, service, variable);
}

int32_t HOSTCALL REALIGNS_STACK QueryElements(ElementCommon* root) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("QueryElements")) {
        host->Log("QueryElements", Arg(root));
    }
    return PanelHost::QueryElementsResult;
}

void HOSTCALL REALIGNS_STACK InstallElements(ElementCommon* root, ModuleHandle module) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("InstallElements")) {
        host->Log("InstallElements", Arg(root), Arg(module));
        std::string error;
        if (!Alive(*host)) {
            return;
        }
        if (!CheckElementTree(host->memory, root, nullptr, error, true)) {
            host->Error(host->Blame() + "InstallElements was handed the element tree " + HexValue(Arg(root)) + ": " + error +
                        ": call refused");
            return;
        }
        InstallElementTree(*host, root, module);
    }
}

void HOSTCALL REALIGNS_STACK InitializeElements(ElementCommon* root) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("InitializeElements")) {
        host->Log("InitializeElements", Arg(root));
    }
}

// Its frame is the top of the host's frames below which the element
// callbacks run: the gauge's own frames begin above it.
void HOSTCALL REALIGNS_STACK UpdateElements(ElementCommon* root) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("UpdateElements")) {
        host->Log("UpdateElements", Arg(root));
        if (Alive(*host) && KnownTree(*host, "UpdateElements", root)) {
            const void* outerService = host->serviceFrame;
            host->serviceFrame = __builtin_frame_address(0);
            UpdateElementTree(*host, root);
            host->serviceFrame = outerService;
        }
    }
}

void HOSTCALL REALIGNS_STACK GenerateElements(ElementCommon* root, uint32_t argument) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("GenerateElements")) {
        host->Log("GenerateElements", Arg(root), argument);
    }
}

// Drawing is the renderer's, which draws the face from the last update
// whenever it is asked: the call is only noted.
void HOSTCALL REALIGNS_STACK PlotElements(ElementCommon* root) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("PlotElements")) {
        host->Log("PlotElements", Arg(root));
    }
}

void HOSTCALL REALIGNS_STACK KillElements(ElementCommon* root) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("KillElements")) {
        host->Log("KillElements", Arg(root));
        if (KnownTree(*host, "KillElements", root)) {
            KillElementTree(*host, root);
        }
    }
}

void HOSTCALL REALIGNS_STACK InstallMouseList(MouseRect* list, GaugeHeader* header, void* faceSize) {
    const HostFpu::OwnControlWord hostArithmetic;
    auto* host = Host("InstallMouseList");
    if (host == nullptr) {
        return;
    }
    host->Log("InstallMouseList", Arg(list), Arg(header), Arg(faceSize));
    std::string error;
    if (!Alive(*host)) {
        return;
    }
    if (list != nullptr && !CheckMouseList(host->memory, list, error, true)) {
        host->Error(host->Blame() + "InstallMouseList was handed the mouse list " + HexValue(Arg(list)) + ": " + error +
                    ": call refused");
        return;
    }
    PixelSize extent{0, 0};
    // The face size is the host's own loaded bitmap, 4 bytes in, as the
    // frame hands it; the module's or the stack's memory would do too.
    const auto* size = static_cast<const unsigned char*>(faceSize);
    if (faceSize == nullptr) {
        host->Error("InstallMouseList was given no face size");
    } else if (host->bitmaps.Owns(size - offsetof(LoadedBitmap, width)) ||
               host->memory.Holds(faceSize, sizeof extent, MemoryRead) || InHostMemory(faceSize, sizeof extent, MemoryRead)) {
        std::memcpy(&extent, faceSize, sizeof extent);
    } else {
        host->Error(host->Blame() + "InstallMouseList was handed the face size " + HexValue(Arg(faceSize)) +
                    ", which is neither a bitmap of the host nor memory of the module");
    }
    std::vector<MouseActionArea> areas = ListActionAreas(list, &error);
    if (!error.empty()) {
        host->Error("InstallMouseList: " + error);
    }
    host->mouse = {.list = list, .header = header, .extent = extent, .registered = false, .areas = std::move(areas)};
}

void HOSTCALL REALIGNS_STACK RegisterMouseList(MouseRect* list, GaugeHeader* header) {
    const HostFpu::OwnControlWord hostArithmetic;
    auto* host = Host("RegisterMouseList");
    if (host == nullptr) {
        return;
    }
    host->Log("RegisterMouseList", Arg(list), Arg(header));
    if (list != host->mouse.list) {
        host->Error("RegisterMouseList of a list that was not installed");
        return;
    }
    host->mouse.registered = true;
}

void HOSTCALL REALIGNS_STACK UnregisterMouseList(MouseRect* list, GaugeHeader* header) {
    const HostFpu::OwnControlWord hostArithmetic;
    auto* host = Host("UnregisterMouseList");
    if (host == nullptr) {
        return;
    }
    host->Log("UnregisterMouseList", Arg(list), Arg(header));
    if (list == host->mouse.list) {
        host->mouse.registered = false;
    }
}

void HOSTCALL REALIGNS_STACK SendKeyEvent(int32_t event, int32_t value) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("SendKeyEvent")) {
        host->Log("SendKeyEvent", static_cast<uint32_t>(event), static_cast<uint32_t>(value));
        SendKey(*host, event, value);
    }
}

void HOSTCALL REALIGNS_STACK InitializeVariable(ModuleVariable* variable) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("InitializeVariable")) {
        host->Log("InitializeVariable", Arg(variable));
        if (VariableRecord(*host, "InitializeVariable", variable)) {
            variable->value = host->variables->Get(variable->token);
        }
    }
}

void HOSTCALL REALIGNS_STACK LookupVariable(ModuleVariable* variable) {
    const HostFpu::OwnControlWord hostArithmetic;
    if (auto* host = Host("LookupVariable")) {
        host->Log("LookupVariable", Arg(variable));
        if (VariableRecord(*host, "LookupVariable", variable)) {
            variable->value = host->variables->Get(variable->token);
        }
    }
}

// Every slot the host does not serve holds its own trap, which only reports.
template <int Slot>
void HOSTCALL REALIGNS_STACK UnservedSlot() {
    const HostFpu::OwnControlWord hostArithmetic;
    const std::string message = "call to panel service slot " + std::to_string(Slot) +
                                ", which the host does not serve";
    if (auto* host = Host(message.c_str())) {
        host->Error(message);
    }
}

template <size_t... Slots>
std::array<void*, sizeof...(Slots)> Traps(std::index_sequence<Slots...>) {
    return {reinterpret_cast<void*>(&UnservedSlot<static_cast<int>(Slots)>)...};
}

// The Windows stand-in asks the host serving about the gauge that calls it;
// a call the host makes itself is its own business.
PanelHost::State* CallingGauge() {
    return activeHost != nullptr && activeHost->running != nullptr ? activeHost : nullptr;
}

bool CallerMayWrite(const void* address, size_t size) {
    const PanelHost::State* host = CallingGauge();
    return host == nullptr || GaugeMayWrite(*host, address, size);
}

void CallerRefused(const char* service, const std::string& why) {
    if (PanelHost::State* host = CallingGauge()) {
        SayRefusal(*host, service, why);
    }
}

const void* Caller() {
    return CallingGauge();
}

}  // namespace

void ActivateHost(PanelHost::State* state) {
    activeHost = state;
}

bool GaugeMayWrite(const PanelHost::State& state, const void* address, size_t size) {
    return state.memory.Holds(address, size, MemoryWrite) || GaugeMayWriteBeyondModule(state, address, size);
}

bool GaugeMayWriteBeyondModule(const PanelHost::State& state, const void* address, size_t size) {
    if (InGaugeFrames(state, address, size)) {
        return true;
    }
    for (const auto& [element, buffer] : state.textBuffers) {
        if (buffer.pages->Holds(address, size)) {
            return true;
        }
    }
    return false;
}

void SayRefusal(PanelHost::State& state, const char* service, const std::string& why) {
    if (std::find(state.refusalsSaid.begin(), state.refusalsSaid.end(), service) != state.refusalsSaid.end()) {
        return;
    }
    state.refusalsSaid.push_back(service);
    state.Error(state.Blame() + service + " " + why + ": refused (said once while the gauge is loaded)");
}

void ReplaceServiceTable(PanelHost::State& state, const PanelServiceTable& table) {
    state.servicePages.ReadOnly(false);
    std::memcpy(state.services, &table, sizeof table);
    state.servicePages.ReadOnly(true);
}

std::string HostPageHit(const PanelHost::State& state, uintptr_t address) {
    const auto* at = reinterpret_cast<const void*>(address);
    if (state.servicePages.Holds(at, 1) || state.servicePages.InGuard(at)) {
        return ", at the host's service table, which it may only read";
    }
    if (state.bitmaps.RecordsHold(at)) {
        return ", at the host's bitmap records, which it may only read";
    }
    for (const auto& [element, buffer] : state.textBuffers) {
        if (buffer.pages->InGuard(at)) {
            return ", writing past the end of the text buffer the host handed it";
        }
    }
    return "";
}

void DeactivateHost(PanelHost::State* state) {
    if (activeHost == state) {
        activeHost = nullptr;
    }
}

void FillServiceTable(PanelServiceTable& table) {
    // The stand-in's questions about its caller go to the host serving.
    WinShim::SetCallerChecks({.mayWrite = CallerMayWrite, .refused = CallerRefused, .caller = Caller});
    static const auto traps = Traps(std::make_index_sequence<PanelServiceSlotCount>());
    static_assert(sizeof traps == sizeof table);
    std::memcpy(&table, traps.data(), sizeof table);
    table.queryElements = QueryElements;
    table.installElements = InstallElements;
    table.initializeElements = InitializeElements;
    table.updateElements = UpdateElements;
    table.generateElements = GenerateElements;
    table.plotElements = PlotElements;
    table.killElements = KillElements;
    table.installMouseList = InstallMouseList;
    table.registerMouseList = RegisterMouseList;
    table.unregisterMouseList = UnregisterMouseList;
    table.sendKeyEvent = SendKeyEvent;
    table.initializeVariable = InitializeVariable;
    table.lookupVariable = LookupVariable;
}
