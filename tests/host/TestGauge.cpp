// The host's own test gauge: every element kind, a tree with branches, and a
// mouse list with groups, overlapping areas, an area reaching past its group
// and one that reacts to no button.
#include <cstring>

#include "frame/GaugeFrame.h"
#include "frame/ModuleExport.h"
#include "frame/Platform.h"
#include "tests/host/TestGaugeProbe.h"

extern "C" {

MODULE_EXPORT constinit TestGaugeProbe testGaugeProbe = {};

MODULE_EXPORT void TestGaugeCallSlot(int slot) {
    auto** slots = reinterpret_cast<void**>(ImportTable.serviceTable);
    reinterpret_cast<void(HOSTCALL*)()>(slots[slot])();
}

void CALLBACK TestGaugeTimerTick(HWND, UINT, UINT_PTR, DWORD) {
    ++testGaugeProbe.timerTicks;
}

MODULE_EXPORT UINT_PTR TestGaugeStartTimer() {
    return SetTimer(FindWindowA("FS98MAIN", nullptr), 7, 10, TestGaugeTimerTick);
}

// Maps a named block from inside the module, as the autopilot does.
MODULE_EXPORT void* TestGaugeMapBlock(const char* name, DWORD* lastError) {
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 20, name);
    *lastError = GetLastError();
    return MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 20);
}

}

namespace {

double HOSTCALL DoubleIt(ModuleVariable* variable) {
    testGaugeProbe.lastCallbackVariable = variable;
    testGaugeProbe.lastCallbackValue = variable->value;
    ++testGaugeProbe.callbackCalls;
    return 2.0 * variable->value;
}

double HOSTCALL Negate(ModuleVariable* variable) {
    return -variable->value;
}

double HOSTCALL FixedFour(ModuleVariable*) {
    return 4.0;
}

double HOSTCALL HeadingCard(ModuleVariable* variable) {
    return 360.0 - variable->value;
}

// Keeps its count in its own record, which names no variable.
double HOSTCALL CountUp(ModuleVariable* variable) {
    variable->value += 1.0;
    return variable->value;
}

double HOSTCALL WriteNumber(StringElement* element) {
    testGaugeProbe.lastStringElement = element;
    if (testGaugeProbe.textOverrun > 0) {
        const int32_t count = element->maxChars + testGaugeProbe.textOverrun;
        std::memset(element->text, 'x', static_cast<size_t>(count));
        element->text[count] = '\0';
        return 0.0;
    }
    double value = element->variables[0].value;
    value = value > 999.0 ? 999.0 : (value < -999.0 ? -999.0 : value);
    wsprintfA(element->text, "%03d", value == value ? static_cast<int>(value) : 0);
    return 0.0;
}

int32_t HOSTCALL Record(int32_t routine, uint32_t position, uint32_t flags) {
    testGaugeProbe.lastMousePosition = position;
    testGaugeProbe.lastMouseFlags = flags;
    testGaugeProbe.lastMouseRoutine = routine;
    ++testGaugeProbe.mouseCalls;
    return TestMouseRoutineResult;
}

int32_t HOSTCALL MouseA(uint32_t position, uint32_t flags) {
    return Record(1, position, flags);
}

int32_t HOSTCALL MouseB(uint32_t position, uint32_t flags) {
    return Record(2, position, flags);
}

int32_t HOSTCALL MouseC(uint32_t position, uint32_t flags) {
    return Record(3, position, flags);
}

constexpr ModuleVariable Variable(int32_t token) {
    return {.token = token, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}};
}

constexpr ElementCommon Common(ElementKind kind, int32_t resourceId, PixelPoint position, PixelPoint pivot,
                     ElementList* next) {
    return {.kind = kind, .resourceId = resourceId, .position = position, .hostReserved1 = {},
            .pivot = pivot, .gaugeHeader = &gaugeHeader, .hostReserved2 = nullptr,
            .nextElements = next, .failureList = nullptr, .drawFlags = 0, .auxFlags = 0,
            .hostReserved3 = 0};
}

extern ElementList rootNext[];
extern ElementList needleNext[];
extern ElementList iconNext[];
extern ElementList stripNext[];

constinit StaticImageElement overlay = {
    .common = Common(StaticImageKind, 0x1600, {50, 50}, {0, 0}, nullptr),
    .loadedImage = nullptr, .hostReserved = {},
};

constinit MovingImageElement strip = {
    .common = Common(MovingImageKind, 0x1400, {60, 5}, {0, 0}, stripNext),
    .xVariable = Variable(GyroHeadingToken), .xCallback = HeadingCard,
    .xMinimum = 0.0, .xMaximum = 360.0, .hostReserved = {},
};

constinit IconElement icon = {
    .common = Common(IconKind, 0x1300, {170, 5}, {0, 0}, iconNext),
    .variable = Variable(AutopilotStateToken), .callback = nullptr,
    .reserved = {}, .stateCount = 2, .hostReserved = {},
};

constinit SpriteElement sprite = {
    .common = Common(SpriteKind, 0x1500, {10, 10}, {35, 35}, nullptr),
    .xVariable = Variable(AircraftLatitudeToken), .xCallback = nullptr, .xScale = 0.5,
    .yVariable = Variable(0), .yCallback = FixedFour, .yScale = -3.0,
    .angleVariable = Variable(BankAngleToken), .angleCallback = nullptr, .angleScale = -1.0,
    .textureScaleX = 1.0f, .textureScaleY = 1.0f, .spriteParams = {0, 0}, .hostReserved = {},
};

constinit NeedleElement needle = {
    .common = Common(NeedleKind, 0x1100, {100, 75}, {5, 35}, needleNext),
    .variable = Variable(AircraftHeadingToken), .callback = DoubleIt,
    .reserved = {}, .needleParams = {0, 0}, .hostReserved = {},
};

constinit SliderElement slider = {
    .common = Common(SliderKind, 0x1200, {150, 60}, {0, 0}, nullptr),
    .xVariable = Variable(AircraftLongitudeToken), .xCallback = nullptr, .xScale = 2.0, .xReserved = 0,
    .yVariable = Variable(PitchAttitudeToken), .yCallback = Negate, .yScale = 2.5,
    .hostReserved = {},
};

constinit StringElement number = {
    .common = Common(StringKind, -1, {20, 120}, {0, 0}, nullptr),
    .variables = {Variable(AircraftLatitudeToken), Variable(AircraftLongitudeToken), Variable(0)},
    .hostReserved1 = {}, .callback = WriteNumber, .text = nullptr, .reserved1 = 0,
    .size = {30, 14}, .reserved2 = {}, .foreColour = 0x00FFFFFF, .backColour = 0,
    .highlightColour = 0, .hostReserved2 = {}, .fontName = "Arial", .fontWeight = 400,
    .fontCharset = 0, .textFormat = 0, .maxChars = TestMaxChars, .hostReserved3 = {},
};

constinit NeedleElement counter = {
    .common = Common(NeedleKind, 0x1100, {180, 130}, {5, 35}, nullptr),
    .variable = Variable(0), .callback = CountUp,
    .reserved = {}, .needleParams = {0, 0}, .hostReserved = {},
};

constinit StaticImageElement face = {
    .common = Common(StaticImageKind, 0x1000, {0, 0}, {0, 0}, rootNext),
    .loadedImage = nullptr, .hostReserved = {},
};

constinit ElementList rootNext[] = {&needle.common, &slider.common, &icon.common, &number.common,
                                    &counter.common, nullptr};
constinit ElementList needleNext[] = {&sprite.common, nullptr};
constinit ElementList iconNext[] = {&strip.common, nullptr};
constinit ElementList stripNext[] = {&overlay.common, nullptr};
constinit ElementList faceList[] = {&face.common, nullptr};

constexpr MouseRect Open(PixelBox box, int32_t helpId) {
    return {.kind = MouseAreaOpen, .box = box, .cursor = -1, .helpId = helpId, .mouseFlags = 0,
            .eventId = 0, .routine = nullptr, .routineData = 0};
}

constexpr MouseRect Action(PixelBox box, uint32_t flags, int32_t eventId, MouseRoutine routine) {
    return {.kind = MouseAction, .box = box, .cursor = 1, .helpId = 0, .mouseFlags = flags,
            .eventId = eventId, .routine = routine, .routineData = 0};
}

constexpr MouseRect Close() {
    return {.kind = MouseAreaClose, .box = {}, .cursor = -1, .helpId = 0, .mouseFlags = 0,
            .eventId = 0, .routine = nullptr, .routineData = 0};
}

constinit MouseRect mouseList[] = {
    Open({0, 0, 0, 0}, 0x10),                                          // 0 outer
    Open({10, 20, 100, 50}, 0),                                        // 1 group A
    Action({0, 0, 40, 50}, MouseLeftClick, 0, MouseA),                 // 2
    Action({40, 0, 60, 50}, MouseLeftClickRepeat, GyroHeadingRightEvent, nullptr),  // 3
    Action({30, 0, 20, 50}, MouseLeftClick, 0, MouseB),                // 4 under 2 and 3
    Close(),                                                           // 5
    Open({150, 100, 40, 40}, 0x20),                                    // 6 help only
    Close(),                                                           // 7
    Open({120, 10, 30, 30}, 0),                                        // 8 group C
    Action({25, 0, 10, 10}, MouseLeftClick, 0, MouseC),                // 9 reaches past the group
    Action({0, 20, 10, 10}, 0, 0, MouseA),                             // 10 reacts to nothing
    Action({0, 0, 10, 10}, MouseLeftClick, AutopilotOnEvent, nullptr), // 11
    Close(),                                                           // 12
    Close(),                                                           // 13 outer
    {.kind = MouseListEnd, .box = {}, .cursor = -1, .helpId = 0, .mouseFlags = 0, .eventId = 0,
     .routine = nullptr, .routineData = 0},                            // 14
};

}  // namespace

constinit GaugeHeader gaugeHeader = FrameGaugeHeader(TestGaugeName, faceList, 50);

constinit const GaugeParts gaugeParts = {
    .mouseList = mouseList,
    .hooks = {nullptr, nullptr, nullptr, nullptr},
};
