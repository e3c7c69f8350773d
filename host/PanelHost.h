#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/PanelServices.h"

// The headless panel host: loads one gauge module as the simulator would,
// plays the host side of the panel-service contract, and lets tests and the
// bench drive and observe the gauge.

struct KeyEventRecord {
    int32_t event;
    int32_t value;
    bool operator==(const KeyEventRecord&) const = default;
};

// One call the gauge made into the service table, in order.
struct ServiceCall {
    std::string service;             // e.g. "InstallElements", "SendKeyEvent"
    std::vector<uintptr_t> arguments;  // as passed, widened
};

// One value source of an element, as computed at the last update.
struct SourceValue {
    int32_t token;
    double raw;    // the callback's result, or the variable's value without one
    double shown;  // raw after the record's scale, where the kind has one
};

struct ElementState {
    int index;  // position in drawing order, from 0
    ElementCommon* record;
    int32_t kind;
    int32_t resourceId;
    PixelPoint position;
    std::vector<SourceValue> sources;
    std::optional<std::string> text;  // strings only
};

struct ClickResult {
    bool hit = false;            // an action area took the click
    const MouseRect* area = nullptr;
    bool routineCalled = false;
    int32_t routineResult = 0;
    int32_t eventSent = 0;       // 0 when the area names no event
};

struct LoadedBitmap;  // the host's record of a loaded bitmap (host/Bitmaps.h)

class PanelHost {
public:
    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // NAME is looked up as NAME.so in the module folder (the bench's own
    // folder, or GAUGE_MODULE_DIR); anything with a '/' is a path.
    bool Load(std::string_view nameOrPath, std::string* error = nullptr);
    void Unload();
    bool Loaded() const;
    static std::string ModuleFolder();

    GaugeHeader& Header();
    ElementCommon* Root();
    void* ModuleHandleValue() const;

    // The gauge's routines, as named by its header.
    int32_t Query();
    void Install();
    void Initialize();
    void Update();
    void Generate(uint32_t argument);
    void Draw();
    void Kill();

    // Simulation variables.
    void SetVariable(int32_t token, double value);
    double Variable(int32_t token) const;

    // Key events the gauge sent, or that clicks sent, in order.
    const std::vector<KeyEventRecord>& KeyEvents() const;
    std::vector<KeyEventRecord> TakeKeyEvents();

    // Every service call, in order; calls to slots the host does not serve
    // are also listed in Errors().
    const std::vector<ServiceCall>& ServiceCalls() const;
    void ClearServiceCalls();
    const std::vector<std::string>& Errors() const;

    // A left click at face pixel (x, y), by the registered mouse list.
    ClickResult Click(int x, int y);
    bool MouseListRegistered() const;

    // The element tree in drawing order with the values of the last update.
    std::vector<ElementState> Elements() const;

    // The loaded bitmap of a resource of the module, or null.
    const LoadedBitmap* Bitmap(int32_t resourceId) const;
    PixelSize FaceSize() const;

private:
    struct State;
    State* state;
};
