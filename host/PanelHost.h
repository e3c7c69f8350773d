#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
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

// An element as the last update left it, seen in place: valid until the host
// is next called.
struct ElementView {
    int index;
    ElementCommon* record;
    std::span<const SourceValue> sources;
    const std::string* text;  // strings only, null for other kinds
};

struct ClickResult {
    bool hit = false;            // an action area took the click
    const MouseRect* area = nullptr;
    int entryIndex = -1;         // the area's index in the mouse list, from 0
    bool routineCalled = false;
    int32_t routineResult = 0;
    int32_t eventSent = 0;       // 0 when the area names no event
};

// An action area of the installed mouse list, with its box in face pixels.
struct MouseActionArea {
    int entryIndex;  // in the mouse list, from 0
    const MouseRect* entry;
    PixelBox box;
};

struct LoadedBitmap;  // the host's record of a loaded bitmap (host/Bitmaps.h)

class PanelHost {
public:
    // What QueryElements answers: any non-zero value, distinctive so that a
    // test sees GaugeQuery hand it back unchanged.
    static constexpr int32_t QueryElementsResult = 0x5E1F;

    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // NAME is looked up as NAME.so in the module folder (the bench's own
    // folder, or GAUGE_MODULE_DIR); anything with a '/' is a path.
    bool Load(std::string_view nameOrPath, std::string* error = nullptr);
    void Unload();
    bool Loaded() const;
    // Loads so far: what was made from a module's bitmaps is stale once it changes.
    uint64_t ModuleLoads() const;
    static std::string ModuleFolder();
    // What a name takes there: ".so", or what GAUGE_MODULE_SUFFIX says (".gau").
    static std::string ModuleSuffix();

    ::Linkage* LinkageRecord();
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
    // From now on this host reads and writes the variables of another, as
    // the gauges of one simulator do; its own are dropped.
    void ShareVariables(const PanelHost& with);
    void SetVariable(int32_t token, double value);
    double Variable(int32_t token) const;
    // Every variable set, in order of token, seen in place.
    void VisitVariables(const std::function<void(int32_t token, double value)>& visit) const;

    // Moves the simulated clock by ms, firing due timers in order (each
    // served by the live host whose module started it), and the
    // time variable (604) by ms / 1000 seconds: at each firing it reads the
    // time of that firing's due moment.
    void AdvanceTime(uint64_t ms);

    // Key events the gauge sent, or that clicks sent, in order.
    const std::vector<KeyEventRecord>& KeyEvents() const;
    std::vector<KeyEventRecord> TakeKeyEvents();
    void ClearKeyEvents();
    // Key events beyond the log's limit since the last take or clear: the
    // host still performed them, but keeps no record.
    uint64_t DroppedKeyEvents() const;

    // Every service call, in order; calls to slots the host does not serve
    // are also listed in Errors().
    const std::vector<ServiceCall>& ServiceCalls() const;
    void ClearServiceCalls();
    void LogServiceCalls(bool on);  // on by default; long runs may turn it off
    const std::vector<std::string>& Errors() const;
    void ClearErrors();

    // The table the host wrote into ImportTable, for calling services directly;
    // read-only to the gauge, so it is changed only through SetServices.
    const PanelServiceTable& Services() const;
    void SetServices(const PanelServiceTable& table);

    // A left click at face pixel (x, y), by the registered mouse list.
    ClickResult Click(int x, int y);
    bool MouseListRegistered() const;
    const MouseRect* MouseList() const;  // as installed, null before
    PixelSize MouseAreaExtent() const;   // of the outer area, from InstallMouseList
    const std::vector<MouseActionArea>& ActionAreas() const;
    // The action area a left click at (x, y) would hit, registered or not.
    const MouseRect* ActionAreaAt(int x, int y) const;

    // The element tree in drawing order with the values of the last update.
    std::vector<ElementState> Elements() const;
    // The same seen in place, without copies.
    void VisitElements(const std::function<void(const ElementView& element)>& visit) const;

    // The loaded bitmap of a resource of the module, or null.
    const LoadedBitmap* Bitmap(int32_t resourceId) const;
    PixelSize FaceSize() const;

    struct State;

private:
    State* state;
};
