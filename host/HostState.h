#pragma once

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/Bitmaps.h"
#include "host/GaugeGuard.h"
#include "host/GaugeModule.h"
#include "host/GuardedPages.h"
#include "host/HostFpu.h"
#include "host/KnownAddresses.h"
#include "host/ModuleMemory.h"
#include "host/PanelHost.h"
#include "host/VariableStore.h"

// The host's inner state, shared by its source files.

// The text buffer the host hands a string element, and what is known of its
// guard: the bytes from guardFrom on hold the canary when guardIntact. The
// buffer ends where a guard page begins.
struct TextBuffer {
    std::unique_ptr<GuardedPages> pages;
    size_t guardFrom = 0;
    bool guardIntact = false;

    char* Bytes() const { return pages->Bytes(); }
    size_t Size() const { return pages->Size(); }
};

// What an element's last update gave it. The host keeps one per element
// record for as long as the module is loaded, in place.
struct ElementValues {
    static constexpr size_t MostSources = 3;

    std::array<SourceValue, MostSources> sources{};
    size_t sourceCount = 0;
    bool hasText = false;
    std::string text;
    TextBuffer* textBuffer = nullptr;  // string elements, once updated
};

struct ElementKindRecord;

// The kind is the one the record had when the tree was walked: an update
// looks its record up again only when the gauge changed it since.
struct DrawnElement {
    ElementCommon* record;
    ElementValues* values;
    int32_t kind;
    const ElementKindRecord* kindRecord;  // null for a kind the host does not know
};

// An element tree as the host walked it once, at install (or at the first
// update of a tree never installed): the drawing order, with each element's
// values. Updates reuse it, so that they allocate nothing.
struct ElementTree {
    ElementCommon* root = nullptr;
    std::vector<DrawnElement> elements;
    std::string error;  // why the walk stopped early, if it did
};

struct MouseListState {
    MouseRect* list = nullptr;
    GaugeHeader* header = nullptr;
    PixelSize extent{0, 0};
    bool registered = false;
    std::vector<MouseActionArea> areas;  // of the installed list, found at install
};

struct PanelHost::State {
    // Room for the key events of a long run between two takes, so that
    // sending one does not allocate.
    static constexpr size_t KeyEventRoom = 4096;
    // The most kept between two takes: a day of servo ticks would otherwise
    // fill memory; later ones are only counted.
    static constexpr size_t KeyEventLimit = 100'000;

    State() { keyEvents.reserve(KeyEventRoom); }

    std::unique_ptr<GaugeModule> module;
    // The loaded module's memory, or none.
    ModuleMemory memory;
    // Variable records found in the module's writable memory, and routines
    // found in its code.
    KnownAddresses writableRecords;
    KnownAddresses codeAddresses;
    // Why the gauge is dead, or empty while it lives: after a fault or an
    // overrun no call goes into it again.
    std::string death;
    // The routine of the outermost call into the gauge while one runs, and
    // the stack pointer just before the host made it: the gauge's frames
    // lie below it, the host's (the guard's jump buffer among them) above.
    const char* running = nullptr;
    const void* callFrame = nullptr;
    // The host's own frames a nested call sits below, innermost first: from
    // the stack pointer just before the host called the gauge again up to
    // the frame of the service that dispatched it. A gauge's frames lie
    // above and below them, never in them.
    struct HostFrames {
        uintptr_t low;
        uintptr_t high;
        const HostFrames* outer;
    };
    const HostFrames* hostFrames = nullptr;
    // The frame of the service now calling the gauge back (UpdateElements),
    // or null.
    const void* serviceFrame = nullptr;
    // Services whose refusal was said since the module was loaded: once each.
    std::vector<const char*> refusalsSaid;
    uint64_t moduleLoads = 0;
    ::Linkage* linkage = nullptr;
    ::ImportTable* importTable = nullptr;
    // The table the gauge is handed, read-only to it once filled.
    GuardedPages servicePages{sizeof(PanelServiceTable)};
    PanelServiceTable* services = reinterpret_cast<PanelServiceTable*>(servicePages.Bytes());

    // The simulator's variables: the host's own, or one store that every
    // gauge of a panel shares.
    std::shared_ptr<VariableStore> variables = std::make_shared<VariableStore>();
    std::vector<KeyEventRecord> keyEvents;
    uint64_t droppedKeyEvents = 0;
    std::vector<ServiceCall> serviceCalls;
    bool logServiceCalls = true;
    std::vector<std::string> errors;

    BitmapStore bitmaps;
    std::map<const ElementCommon*, ElementValues> values;
    // One per root seen, usually the header's alone; a deque keeps each in place.
    std::deque<ElementTree> trees;
    // Each string element's text buffer; map nodes keep the buffers in place.
    std::map<const StringElement*, TextBuffer> textBuffers;
    MouseListState mouse;

    // Whether code is the loaded module's, remembered once found.
    bool IsModuleCode(const void* code) {
        if (codeAddresses.Has(code)) [[likely]] {
            return true;
        }
        if (!memory.IsCode(code)) {
            return false;
        }
        codeAddresses.Add(code);
        return true;
    }

    GaugeHeader* Header() const;
    ElementCommon* Root() const;
    ElementTree* TreeOf(const ElementCommon* root);
    const ElementTree* TreeOf(const ElementCommon* root) const;
    void Error(std::string message);
    // "dravelo.gau, in GaugeUpdate: ", before a line about what the gauge did.
    std::string Blame() const;
    // Nothing is done, nothing built, while the log is off.
    template <typename... Arguments>
    void Log(const char* service, Arguments... arguments) {
        if (logServiceCalls) [[unlikely]] {
            LogCall(service, {static_cast<uintptr_t>(arguments)...});
        }
    }

private:
    void LogCall(const char* service, std::initializer_list<uintptr_t> arguments);
};

// What becomes of a gauge that faulted, overran or was refused an act in a
// call (the fault names the routine): its line, its timers killed, its mouse
// list unregistered, its module abandoned.
void GaugeDied(PanelHost::State& state, const GaugeGuard::Fault& fault);
// A call to a dead gauge: refused, with a line unless it is made from inside
// another call into the gauge.
void RefuseCall(PanelHost::State& state, const char* what, int index);
// "GaugeUpdate", "the callback of element 3".
std::string CallName(const char* what, int index);
// A call that handed back the floating-point control changed, said.
[[gnu::cold]] void SayChangedControl(PanelHost::State& state, const char* what, int index, const char* changed);

// Where the stack ends now: the host's frames lie from here up. Where it
// cannot be read, the address of a record of the caller's.
inline const void* StackPointer([[maybe_unused]] const void* fallback) {
#if defined(__x86_64__)
    const void* at;
    asm volatile("mov %%rsp, %0" : "=r"(at));
    return at;
#elif defined(__i386__)
    const void* at;
    asm volatile("mov %%esp, %0" : "=r"(at));
    return at;
#else
    return fallback;
#endif
}

// A call from inside one into the same gauge (an element's callback, run by
// a service its update called) only says which routine runs: the outermost
// call's guard serves it. The host's frames between the two calls are
// listed for the checks of what a service may write for the gauge.
template <typename Call>
auto CallNestedGauge(PanelHost::State& state, const char* what, Call& call, int index) -> decltype(call()) {
    using Result = decltype(call());
    const void* dispatcher = state.serviceFrame != nullptr ? state.serviceFrame : state.callFrame;
    const PanelHost::State::HostFrames frames{reinterpret_cast<uintptr_t>(StackPointer(&dispatcher)),
                                              reinterpret_cast<uintptr_t>(dispatcher), state.hostFrames};
    state.hostFrames = &frames;
    const GaugeGuard::Nested outer = GaugeGuard::EnterNested(state.memory, {what, index});
    const HostFpu::State found = HostFpu::EnterGauge();
    std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
    if constexpr (std::is_void_v<Result>) {
        call();
    } else {
        result = call();
    }
    const char* changed = HostFpu::LeaveGauge(found);
    GaugeGuard::LeaveNested(outer, {what, index});
    state.hostFrames = frames.outer;
    if (changed != nullptr) [[unlikely]] {
        SayChangedControl(state, what, index, changed);
    }
    if constexpr (!std::is_void_v<Result>) {
        return result;
    }
}

// Out of line, so that a nested call's path stays short.
template <typename Call>
[[gnu::noinline]] auto CallGuardedGauge(PanelHost::State& state, const char* what, Call& call, int index)
    -> decltype(call()) {
    using Result = decltype(call());
    std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
    // A call that faulted jumped past the nested calls' own clearing.
    struct Running {
        PanelHost::State& state;
        const char* outer;
        ~Running() {
            state.running = outer;
            if (outer == nullptr) {
                state.hostFrames = nullptr;
                state.serviceFrame = nullptr;
            }
        }
    } running{state, state.running};
    const bool outermost = running.outer == nullptr;
    if (outermost) {
        state.running = what;
    }
    auto body = [&] {
        if (outermost) {
            state.callFrame = StackPointer(&running);
        }
        if constexpr (std::is_void_v<Result>) {
            call();
        } else {
            result = call();
        }
    };
    const HostFpu::State found = HostFpu::EnterGauge();
    GaugeGuard::Fault fault;
    if (!GaugeGuard::RunCall(body, state.memory, {what, index}, fault)) [[unlikely]] {
        HostFpu::RecoverFromFault(found);
        GaugeDied(state, fault);
        return Result();
    }
    if (const char* changed = HostFpu::LeaveGauge(found)) [[unlikely]] {
        SayChangedControl(state, what, index, changed);
    }
    if constexpr (!std::is_void_v<Result>) {
        return result;
    }
}

// Runs one call into the gauge, guarded (host/GaugeGuard.h), with the control
// word the host hands gauges (HostFpu), and says so when the gauge does not
// hand it back. index, when not negative, numbers what `what` names (an
// element, a mouse list entry, a timer). A call that faults returns the
// result's zero value, as does a call refused because the gauge is dead.
template <typename Call>
auto CallIntoGauge(PanelHost::State& state, const char* what, Call call, int index = -1) -> decltype(call()) {
    using Result = decltype(call());
    if (!state.death.empty()) [[unlikely]] {
        RefuseCall(state, what, index);
        return Result();
    }
    if (state.running != nullptr && GaugeGuard::Inside()) [[likely]] {
        return CallNestedGauge(state, what, call, index);
    }
    return CallGuardedGauge(state, what, call, index);
}

// The host whose gauge the services serve: service routines carry no host
// argument, so one host serves at a time, the one that last loaded a module
// or called into its gauge.
void ActivateHost(PanelHost::State* state);
// The live host whose module holds this code, or null.
PanelHost::State* HostOwning(const void* code);
// The live host at that address (a timer's setter), or null.
PanelHost::State* LiveHost(const void* state);
void DeactivateHost(PanelHost::State* state);
void FillServiceTable(PanelServiceTable& table);
// The host's table put in place of the state's, which is read-only again after.
void ReplaceServiceTable(PanelHost::State& state, const PanelServiceTable& table);
// What of the host's a faulting address hit, as a clause after the fault, or "".
std::string HostPageHit(const PanelHost::State& state, uintptr_t address);
// Whether the gauge's call now running may have a service write
// [address, address + size): its module's writable memory, its text
// buffers, or its own frames on the stack.
bool GaugeMayWrite(const PanelHost::State& state, const void* address, size_t size);
// The same for memory known not to be the module's.
bool GaugeMayWriteBeyondModule(const PanelHost::State& state, const void* address, size_t size);
// Whether it lies in the frames of the gauge's call now running: on the
// stack below where the host called it, and in none of the host's frames
// between its nested calls.
inline bool InGaugeFrames(const PanelHost::State& state, const void* address, size_t size) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    if (state.callFrame == nullptr || at + size > reinterpret_cast<uintptr_t>(state.callFrame) ||
        !OnThreadStack(address, size)) {
        return false;
    }
    for (const PanelHost::State::HostFrames* frames = state.hostFrames; frames != nullptr; frames = frames->outer) {
        if (at < frames->high && at + size > frames->low) [[unlikely]] {
            return false;
        }
    }
    return true;
}
// A service's refusal, said once for each service while the module is loaded.
void SayRefusal(PanelHost::State& state, const char* service, const std::string& why);

// The element tree in drawing order: an element, then the members of its next
// list in order, each with its own branch. A cycle or an absurd size stops
// the walk with an error.
std::vector<ElementCommon*> DrawingOrder(ElementCommon* root, std::string* error = nullptr);

// Walks the tree of root afresh into the host's record of it; the record and
// the values of its elements stay in place.
ElementTree& WalkElementTree(PanelHost::State& state, ElementCommon* root);

void InstallElementTree(PanelHost::State& state, ElementCommon* root, void* moduleHandle);
void UpdateElementTree(PanelHost::State& state, ElementCommon* root);
void KillElementTree(PanelHost::State& state, ElementCommon* root);

// The host's own meaning of a key event, after it is logged.
void SendKey(PanelHost::State& state, int32_t event, int32_t value);

// Action areas of a mouse list with their boxes in face pixels, in list order.
std::vector<MouseActionArea> ListActionAreas(const MouseRect* list, std::string* error = nullptr);
const MouseActionArea* AreaAt(const std::vector<MouseActionArea>& areas, int x, int y);
