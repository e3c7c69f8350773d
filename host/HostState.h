#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "host/Bitmaps.h"
#include "host/GaugeModule.h"
#include "host/HostFpu.h"
#include "host/PanelHost.h"
#include "host/VariableStore.h"

// The host's inner state, shared by its source files.

struct ElementValues {
    std::vector<SourceValue> sources;
    std::optional<std::string> text;
};

struct MouseListState {
    MouseRect* list = nullptr;
    GaugeHeader* header = nullptr;
    PixelSize extent{0, 0};
    bool registered = false;
};

struct PanelHost::State {
    std::unique_ptr<GaugeModule> module;
    ::Linkage* linkage = nullptr;
    ::ImportTable* importTable = nullptr;
    PanelServiceTable services{};

    VariableStore variables;
    std::vector<KeyEventRecord> keyEvents;
    std::vector<ServiceCall> serviceCalls;
    bool logServiceCalls = true;
    std::vector<std::string> errors;

    BitmapStore bitmaps;
    std::map<const ElementCommon*, ElementValues> values;
    // Each string element's text buffer; map nodes keep the buffers in place.
    std::map<const StringElement*, std::vector<char>> textBuffers;
    MouseListState mouse;
    std::function<void()> plotHandler;

    GaugeHeader* Header() const;
    ElementCommon* Root() const;
    void Error(std::string message);
    void Log(const char* service, std::vector<uintptr_t> arguments);
};

// Runs one call into the gauge with the control word the host hands gauges
// (HostFpu), and says so when the gauge does not hand it back.
template <typename Call>
auto CallIntoGauge(PanelHost::State& state, const char* what, Call call) -> decltype(call()) {
    const uint16_t found = HostFpu::EnterGauge();
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        if (!HostFpu::LeaveGauge(found)) {
            state.Error(std::string(what) + " left the x87 control word changed");
        }
    } else {
        auto result = call();
        if (!HostFpu::LeaveGauge(found)) {
            state.Error(std::string(what) + " left the x87 control word changed");
        }
        return result;
    }
}

// The host whose gauge the services serve: service routines carry no host
// argument, so one host serves at a time, the one that last loaded a module
// or called into its gauge.
void ActivateHost(PanelHost::State* state);
void DeactivateHost(PanelHost::State* state);
void FillServiceTable(PanelServiceTable& table);

// The element tree in drawing order: an element, then the members of its next
// list in order, each with its own branch. A cycle or an absurd size stops
// the walk with an error.
std::vector<ElementCommon*> DrawingOrder(ElementCommon* root, std::string* error = nullptr);

void InstallElementTree(PanelHost::State& state, ElementCommon* root, void* moduleHandle);
void UpdateElementTree(PanelHost::State& state, ElementCommon* root);
void KillElementTree(PanelHost::State& state, ElementCommon* root);

// The host's own meaning of a key event, after it is logged.
void SendKey(PanelHost::State& state, int32_t event, int32_t value);

// Action areas of a mouse list with their boxes in face pixels, in list order.
std::vector<MouseActionArea> ListActionAreas(const MouseRect* list, std::string* error = nullptr);
const MouseActionArea* AreaAt(const std::vector<MouseActionArea>& areas, int x, int y);
