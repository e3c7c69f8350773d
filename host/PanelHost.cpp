#include "host/PanelHost.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "host/GaugeRecordCheck.h"
#include "host/HostState.h"
#include "winshim/ShimControl.h"

GaugeHeader* PanelHost::State::Header() const {
    return linkage != nullptr ? linkage->gauges[0] : nullptr;
}

ElementCommon* PanelHost::State::Root() const {
    GaugeHeader* header = Header();
    if (header == nullptr || header->elementList == nullptr) {
        return nullptr;
    }
    return header->elementList[0];
}

void PanelHost::State::Error(std::string message) {
    errors.push_back(std::move(message));
}

std::string PanelHost::State::Blame() const {
    return memory.Name() + (running != nullptr ? std::string(", in ") + running : std::string()) + ": ";
}

void PanelHost::State::LogCall(const char* service, std::initializer_list<uintptr_t> arguments) {
    serviceCalls.push_back({service, arguments});
}

namespace {

// Every host alive, so that a timer reaches the host whose gauge started it.
std::vector<PanelHost::State*>& LiveHosts() {
    static std::vector<PanelHost::State*> hosts;
    return hosts;
}

}  // namespace

PanelHost::State* HostOwning(const void* code) {
    for (PanelHost::State* host : LiveHosts()) {
        if (host->module != nullptr && host->module->Contains(code)) {
            return host;
        }
    }
    return nullptr;
}

PanelHost::State* LiveHost(const void* state) {
    for (PanelHost::State* host : LiveHosts()) {
        if (host == state) {
            return host;
        }
    }
    return nullptr;
}

PanelHost::PanelHost() : state(new State) {
    LiveHosts().push_back(state);
    HostFpu::UseHostControlWord();
    // Found now, so that checking a record of the host's allocates nothing later.
    InHostMemory(nullptr, 0, 0);
    if (!HostFpu::UseEnvironmentControlWord()) {
        state->Error("GAUGE_HOST_FPU names no control word this host can set (e.g. \"24 nearest\")");
    }
    PanelServiceTable table;
    FillServiceTable(table);
    ReplaceServiceTable(*state, table);
}

PanelHost::~PanelHost() {
    Unload();
    DeactivateHost(state);
    std::erase(LiveHosts(), state);
    delete state;
}

std::string PanelHost::ModuleFolder() {
    if (const char* folder = std::getenv("GAUGE_MODULE_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

// Gauges by name are native modules unless GAUGE_MODULE_SUFFIX says ".gau":
// the suites then run the shipped files in the 32-bit host.
std::string PanelHost::ModuleSuffix() {
    const char* suffix = std::getenv("GAUGE_MODULE_SUFFIX");
    return suffix != nullptr && *suffix != '\0' ? suffix : ".so";
}

namespace {

std::string ModulePath(std::string_view nameOrPath) {
    std::string path(nameOrPath);
    if (path.find('/') != std::string::npos) {
        return path;
    }
    if (!path.ends_with(".so") && !IsGauFile(path)) {
        path += PanelHost::ModuleSuffix();
    }
    return PanelHost::ModuleFolder() + "/" + path;
}

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

}  // namespace

namespace {

// A gauge unloaded without its kill, or dead, may leave timers running; they
// must not fire into code that is gone, or that faulted, nor in its name.
void KillTimersOf(const PanelHost::State& state) {
    for (const WinShim::TimerInfo& timer : WinShim::LiveTimers()) {
        if ((timer.routine != nullptr && state.module->Contains(reinterpret_cast<const void*>(timer.routine))) ||
            timer.setter == &state) {
            KillTimer(timer.window, timer.id);
        }
    }
}

// The host whose gauge a timer's routine belongs to: the one whose gauge set
// it, else the one whose module holds it.
PanelHost::State* TimerOwner(PanelHost::State* dispatcher, const WinShim::TimerInfo& timer) {
    if (PanelHost::State* setter = LiveHost(timer.setter)) {
        return setter;
    }
    const auto* code = reinterpret_cast<const void*>(timer.routine);
    if (dispatcher->module != nullptr && dispatcher->module->Contains(code)) {
        return dispatcher;
    }
    PanelHost::State* other = HostOwning(code);
    return other != nullptr ? other : dispatcher;
}

std::vector<int32_t> BitmapIds(const GaugeModule& module) {
    std::vector<std::string> unlisted;
    std::vector<int32_t> ids;
    for (const ModuleBitmap& bitmap : module.Bitmaps(unlisted)) {
        ids.push_back(bitmap.resourceId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

bool PanelHost::Load(std::string_view nameOrPath, std::string* error) {
    Unload();
    ++state->moduleLoads;
    const std::string path = ModulePath(nameOrPath);
    std::string reason;
    std::unique_ptr<GaugeModule> module = LoadGaugeModule(path, reason);
    if (module == nullptr) {
        return Fail(error, reason);
    }
    ::Linkage* linkage = module->LinkageRecord();
    ::ImportTable* importTable = module->ImportTableRecord();
    // Nothing the module hands over is followed before it is checked; a
    // module refused goes again at once.
    if (!CheckGaugeRecords(module->Memory(), linkage, importTable, BitmapIds(*module), reason)) {
        return Fail(error, path + " refused: " + reason);
    }
    // A module left resident by an earlier load would bring its old static state.
    if (importTable->serviceTable != nullptr) {
        state->Error(path + " was still loaded: its static state is not fresh");
    }
    state->memory = module->Memory();
    state->writableRecords.Clear();
    state->codeAddresses.Clear();
    state->death.clear();
    state->refusalsSaid.clear();
    state->module = std::move(module);
    state->linkage = linkage;
    state->importTable = importTable;
    importTable->serviceTable = state->services;
    ActivateHost(state);
    if (linkage->moduleInit != nullptr) {
        CallIntoGauge(*state, "ModuleInit", [&] { linkage->moduleInit(); });
    }
    if (!state->death.empty()) {
        // Said once, by the load's own error.
        reason = path + ": " + state->death;
        state->errors.pop_back();
        Unload();
        return Fail(error, reason);
    }
    return true;
}

void PanelHost::Unload() {
    if (state->module == nullptr) {
        return;
    }
    ActivateHost(state);
    if (auto* routine = state->linkage->moduleDeinit; routine != nullptr && state->death.empty()) {
        if (MayCall(state->memory, reinterpret_cast<const void*>(routine))) {
            CallIntoGauge(*state, "ModuleDeinit", [&] { routine(); });
        } else {
            state->Error("Linkage's module routine " + HexValue(reinterpret_cast<uintptr_t>(routine)) +
                         " is not code of the module: not called");
        }
    }
    // Everything that points into the module goes before the module does.
    KillTimersOf(*state);
    state->trees.clear();
    state->values.clear();
    state->textBuffers.clear();
    state->bitmaps.Clear();
    state->mouse = {};
    state->module.reset();
    state->memory = {};
    state->writableRecords.Clear();
    state->codeAddresses.Clear();
    state->death.clear();
    state->linkage = nullptr;
    state->importTable = nullptr;
    DeactivateHost(state);
}

std::string CallName(const char* what, int index) {
    return index < 0 ? std::string(what) : std::string(what) + " " + std::to_string(index);
}

void SayChangedControl(PanelHost::State& state, const char* what, int index, const char* changed) {
    state.Error(state.memory.Name() + ": " + CallName(what, index) + " left " + changed + " changed");
}

void GaugeDied(PanelHost::State& state, const GaugeGuard::Fault& fault) {
    state.death = CallName(fault.routine.what, fault.routine.index) + " " + GaugeGuard::Describe(fault, state.memory) +
                  HostPageHit(state, fault.address);
    state.Error(state.memory.Name() + ": " + state.death + "; the gauge is dead, no further call reaches it");
    state.mouse.registered = false;
    if (state.module != nullptr) {
        KillTimersOf(state);
        state.module->Abandon();
    }
}

void RefuseCall(PanelHost::State& state, const char* what, int index) {
    if (!GaugeGuard::Inside()) {
        state.Error(state.memory.Name() + ": " + CallName(what, index) + " refused: the gauge is dead since " +
                    state.death);
    }
}

bool PanelHost::Loaded() const {
    return state->module != nullptr;
}

uint64_t PanelHost::ModuleLoads() const {
    return state->moduleLoads;
}

::Linkage* PanelHost::LinkageRecord() {
    return state->linkage;
}

GaugeHeader& PanelHost::Header() {
    return *state->Header();
}

ElementCommon* PanelHost::Root() {
    return state->Root();
}

void* PanelHost::ModuleHandleValue() const {
    return state->module != nullptr ? state->module->Handle() : nullptr;
}

namespace {

// A gauge routine of the header, or null (with an error) when there is none.
// The field is read by name: the header is packed, and a pointer to member
// would load it as if it were naturally aligned.
template <typename Field>
auto Named(PanelHost::State& state, Field field, const char* what) {
    GaugeHeader* header = state.Header();
    const auto routine = header != nullptr ? field(*header) : nullptr;
    if (routine == nullptr) {
        state.Error(std::string(what) + ": no gauge loaded, or its header names no routine");
        return routine;
    }
    // The gauge may have written over its header since it was loaded.
    if (!state.IsModuleCode(reinterpret_cast<const void*>(routine))) [[unlikely]] {
        state.Error(std::string(what) + ": the gauge header's routine " +
                    HexValue(reinterpret_cast<uintptr_t>(routine)) + " is not code of the module: not called");
        return decltype(routine)(nullptr);
    }
    ActivateHost(&state);
    return routine;
}

}  // namespace

int32_t PanelHost::Query() {
    auto routine = Named(*state, [](const GaugeHeader& h) { return h.queryRoutine; }, "Query");
    return routine != nullptr ? CallIntoGauge(*state, "GaugeQuery", routine) : 0;
}

void PanelHost::Install() {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.installRoutine; }, "Install")) {
        CallIntoGauge(*state, "GaugeInstall", [&] { routine(state->module->Handle()); });
    }
}

void PanelHost::Initialize() {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.initializeRoutine; }, "Initialize")) {
        CallIntoGauge(*state, "GaugeInitialize", routine);
    }
}

void PanelHost::Update() {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.updateRoutine; }, "Update")) {
        CallIntoGauge(*state, "GaugeUpdate", routine);
    }
}

void PanelHost::Generate(uint32_t argument) {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.generateRoutine; }, "Generate")) {
        CallIntoGauge(*state, "GaugeGenerate", [&] { routine(argument); });
    }
}

void PanelHost::Draw() {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.drawRoutine; }, "Draw")) {
        CallIntoGauge(*state, "GaugeDraw", routine);
    }
}

void PanelHost::Kill() {
    if (auto routine = Named(*state, [](const GaugeHeader& h) { return h.killRoutine; }, "Kill")) {
        CallIntoGauge(*state, "GaugeKill", routine);
    }
}

void PanelHost::ShareVariables(const PanelHost& with) {
    state->variables = with.state->variables;
}

void PanelHost::SetVariable(int32_t token, double value) {
    state->variables->Set(token, value);
}

double PanelHost::Variable(int32_t token) const {
    return state->variables->Get(token);
}

void PanelHost::VisitVariables(const std::function<void(int32_t token, double value)>& visit) const {
    state->variables->ForEach(visit);
}

void PanelHost::AdvanceTime(uint64_t ms) {
    ActivateHost(state);
    // The handlers see everything through one pointer, small enough for
    // std::function to keep in place rather than on the heap.
    struct Start {
        State* state;
        double time;
        uint64_t clock;
    } start{state, Variable(TimeToken), WinShim::Now()};
    const Start* from = &start;
    WinShim::AdvanceClock(
        ms,
        [from](uint64_t now) {
            from->state->variables->Set(TimeToken, from->time + static_cast<double>(now - from->clock) / 1000.0);
        },
        [from](const WinShim::TimerInfo& timer, DWORD now) {
            State* owner = TimerOwner(from->state, timer);
            ActivateHost(owner);
            // A gauge's timer whose routine is none of its code is not run again.
            if (timer.setter != nullptr && !owner->IsModuleCode(reinterpret_cast<const void*>(timer.routine))) {
                owner->Error(owner->memory.Name() + ": the routine of timer " + std::to_string(timer.id) + ", " +
                             HexValue(reinterpret_cast<uintptr_t>(timer.routine)) +
                             ", is not code of the module: not called; the timer is killed");
                KillTimer(timer.window, timer.id);
                return;
            }
            // Not only the gauge's: a timer may be another module's of the process.
            CallIntoGauge(
                *owner, "the routine of timer", [&] { timer.routine(timer.window, WM_TIMER, timer.id, now); },
                static_cast<int>(timer.id));
        });
}

const std::vector<KeyEventRecord>& PanelHost::KeyEvents() const {
    return state->keyEvents;
}

// The host's own list keeps its room.
std::vector<KeyEventRecord> PanelHost::TakeKeyEvents() {
    std::vector<KeyEventRecord> taken(state->keyEvents.begin(), state->keyEvents.end());
    ClearKeyEvents();
    return taken;
}

void PanelHost::ClearKeyEvents() {
    state->keyEvents.clear();
    state->droppedKeyEvents = 0;
}

uint64_t PanelHost::DroppedKeyEvents() const {
    return state->droppedKeyEvents;
}

const std::vector<ServiceCall>& PanelHost::ServiceCalls() const {
    return state->serviceCalls;
}

void PanelHost::ClearServiceCalls() {
    state->serviceCalls.clear();
}

void PanelHost::LogServiceCalls(bool on) {
    state->logServiceCalls = on;
}

const std::vector<std::string>& PanelHost::Errors() const {
    return state->errors;
}

void PanelHost::ClearErrors() {
    state->errors.clear();
}

const PanelServiceTable& PanelHost::Services() const {
    return *state->services;
}

void PanelHost::SetServices(const PanelServiceTable& table) {
    ReplaceServiceTable(*state, table);
}

ClickResult PanelHost::Click(int x, int y) {
    ClickResult result;
    if (!state->mouse.registered) {
        return result;
    }
    const MouseActionArea* area = AreaAt(state->mouse.areas, x, y);
    if (area == nullptr) {
        return result;
    }
    ActivateHost(state);
    result.hit = true;
    result.area = area->entry;
    result.entryIndex = area->entryIndex;
    if (auto* routine = area->entry->routine; routine != nullptr) {
        // The routine gets the click's face position packed as y:x and the button.
        const uint32_t position = (static_cast<uint32_t>(x) & 0xFFFF) | static_cast<uint32_t>(y) << 16;
        if (state->memory.IsCode(reinterpret_cast<const void*>(routine))) {
            result.routineCalled = true;
            result.routineResult = CallIntoGauge(
                *state, "the routine of mouse list entry", [&] { return routine(position, MouseLeftClick); },
                area->entryIndex);
        } else {
            state->Error("mouse list entry " + std::to_string(area->entryIndex) + " routine " +
                         HexValue(reinterpret_cast<uintptr_t>(routine)) + " is not code of the module: not called");
        }
    }
    if (area->entry->eventId != 0) {
        result.eventSent = area->entry->eventId;
        SendKey(*state, area->entry->eventId, 0);
    }
    return result;
}

bool PanelHost::MouseListRegistered() const {
    return state->mouse.registered;
}

const MouseRect* PanelHost::MouseList() const {
    return state->mouse.list;
}

PixelSize PanelHost::MouseAreaExtent() const {
    return state->mouse.extent;
}

const std::vector<MouseActionArea>& PanelHost::ActionAreas() const {
    return state->mouse.areas;
}

const MouseRect* PanelHost::ActionAreaAt(int x, int y) const {
    const MouseActionArea* area = AreaAt(state->mouse.areas, x, y);
    return area != nullptr ? area->entry : nullptr;
}

namespace {

ElementView ViewOf(int index, ElementCommon* element, const ElementValues* values) {
    static const std::string noText;
    ElementView view{index, element, {}, nullptr};
    if (values != nullptr) {
        view.sources = std::span(values->sources.data(), values->sourceCount);
        view.text = values->hasText ? &values->text : nullptr;
    }
    if (element->kind == StringKind && view.text == nullptr) {
        view.text = &noText;
    }
    return view;
}

}  // namespace

// The order walked at install, or a walk now for a tree the host never saw.
void PanelHost::VisitElements(const std::function<void(const ElementView& element)>& visit) const {
    ElementCommon* root = state->Root();
    if (const ElementTree* tree = state->TreeOf(root); tree != nullptr && root != nullptr) {
        for (size_t index = 0; index < tree->elements.size(); ++index) {
            const DrawnElement& drawn = tree->elements[index];
            visit(ViewOf(static_cast<int>(index), drawn.record, drawn.values));
        }
        return;
    }
    int index = 0;
    for (ElementCommon* element : DrawingOrder(root)) {
        const auto found = state->values.find(element);
        visit(ViewOf(index++, element, found != state->values.end() ? &found->second : nullptr));
    }
}

std::vector<ElementState> PanelHost::Elements() const {
    std::vector<ElementState> elements;
    VisitElements([&](const ElementView& view) {
        const ElementCommon* element = view.record;
        elements.push_back({view.index, view.record, element->kind, element->resourceId, element->position,
                            std::vector<SourceValue>(view.sources.begin(), view.sources.end()),
                            view.text != nullptr ? std::optional<std::string>(*view.text) : std::nullopt});
    });
    return elements;
}

const LoadedBitmap* PanelHost::Bitmap(int32_t resourceId) const {
    return state->bitmaps.Decoded(resourceId);
}

PixelSize PanelHost::FaceSize() const {
    ElementCommon* root = state->Root();
    const LoadedBitmap* face = root != nullptr ? Bitmap(root->resourceId) : nullptr;
    return face != nullptr ? PixelSize{face->width, face->height} : PixelSize{0, 0};
}
