/*
 * Mirrors, field for field, the records host and gauge share: the module's Linkage and
 * ImportTable, the gauge header, element records of seven kinds, mouse-list rows, and the variable
 * and failure entries they embed. Every element record opens with ElementCommon, so the pointer to
 * its common part that an element list holds is also a pointer to the whole record, and can be
 * cast back to the record of its kind. The static_asserts pin each offset for the 32-bit build.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/HostCall.h"

// The host's record layouts: little-endian, packed on 4-byte boundaries, every
// record at its full size. Fields the host owns are kept as zero-filled
// reserves so that the host may write them.

#pragma pack(push, 4)

struct ModuleVariable {
    // Selects the host variable, one of the VariableToken numbers.
    int32_t token;
    uint8_t hostReserved1[8];
    // With 4-byte packing the double sits at offset 12, right after the token and 8 reserved
    // bytes; natural 8-byte alignment would move it to 16 and grow the record from 28 to 32 bytes.
    double value;
    uint8_t hostReserved2[8];
};

struct PixelPoint {
    int32_t x;
    int32_t y;
};

struct PixelSize {
    int32_t width;
    int32_t height;
};

struct PixelBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// system and action take FailureSystem and FailureAction values; reserved stays zero.
struct FailureEntry {
    int32_t system;
    int32_t action;
    int32_t reserved;
};

struct ElementCommon;
struct StringElement;
struct GaugeHeader;

// An element list: pointers to element records, ended by a null pointer.
using ElementList = ElementCommon*;

using ModuleHandle = void*;
using ElementCallback = double(HOSTCALL*)(ModuleVariable* variable);
using StringCallback = double(HOSTCALL*)(StringElement* element);
using MouseRoutine = int32_t(HOSTCALL*)(uint32_t position, uint32_t flags);
using ModuleRoutine = void(HOSTCALL*)();

using GaugeQueryRoutine = int32_t(HOSTCALL*)();
using GaugeInstallRoutine = void(HOSTCALL*)(ModuleHandle module);
using GaugeRoutine = void(HOSTCALL*)();
using GaugeGenerateRoutine = void(HOSTCALL*)(uint32_t argument);

// Built by FrameGaugeHeader; the seven routine slots hold the frame's Gauge routines in the host's
// order, query first and kill last.
struct GaugeHeader {
    int32_t headerVersion;
    const char* gaugeName;
    ElementList* elementList;
    GaugeQueryRoutine queryRoutine;
    GaugeInstallRoutine installRoutine;
    GaugeRoutine initializeRoutine;
    GaugeRoutine updateRoutine;
    GaugeGenerateRoutine generateRoutine;
    GaugeRoutine drawRoutine;
    GaugeRoutine killRoutine;
    uint32_t reserved;
    int32_t sizeMm;
    uint8_t hostReserved[40];
};

// The frame puts its one header in the first gauges slot and leaves the second null.
struct Linkage {
    int32_t moduleId;
    ModuleRoutine moduleInit;
    ModuleRoutine moduleDeinit;
    uint32_t hostReserved[3];
    GaugeHeader* gauges[2];
};

struct PanelServiceTable;

// Every service call goes through serviceTable, which starts null, so none can be made before the
// host has filled it in.
struct ImportTable {
    int32_t entryId;
    PanelServiceTable* serviceTable;
    int32_t endId;
    void* endPointer;
};

// The kind says which of the records below follows the common part.
enum ElementKind : int32_t {
    StaticImageKind = 0,
    NeedleKind = 1,
    StringKind = 2,
    SliderKind = 3,
    IconKind = 4,
    MovingImageKind = 5,
    SpriteKind = 6,
};

struct ElementCommon {
    int32_t kind;
    // The element's bitmap resource; a second bitmap, where the kind has one, is numbered from
    // this id by CompanionBitmap.
    int32_t resourceId;
    PixelPoint position;
    uint32_t hostReserved1[2];
    PixelPoint pivot;
    GaugeHeader* gaugeHeader;
    void* hostReserved2;
    // The element's children, a list ended by a null pointer, so that the records form a tree.
    ElementList* nextElements;
    FailureEntry* failureList;
    // Takes one of the drawing-flag constants of ElementRecords.h.
    uint32_t drawFlags;
    uint32_t auxFlags;
    uint32_t hostReserved3;
};

struct StaticImageElement {
    ElementCommon common;
    // Written by the host; FaceSizeOf treats null as not yet loaded and otherwise reads the size 4
    // bytes into it.
    void* loadedImage;
    uint8_t hostReserved[16];
};

struct NeedleElement {
    ElementCommon common;
    ModuleVariable variable;
    ElementCallback callback;
    uint8_t reserved[12];
    // Two numbers for the simulator's own drawing of the needle, stored as
    // each panel has always had them; what they mean is the simulator's, and
    // our host draws without them.
    int32_t needleParams[2];
    uint8_t hostReserved[112];
};

struct StringElement {
    ElementCommon common;
    // Three 28-byte variables fill offsets 60 to 143, then 36 reserved bytes put the callback at
    // 180.
    ModuleVariable variables[3];
    uint8_t hostReserved1[36];
    // Unlike the other kinds' callbacks, which take a ModuleVariable, this one takes the whole
    // string record.
    StringCallback callback;
    char* text;
    uint32_t reserved1;
    PixelSize size;
    uint8_t reserved2[8];
    uint32_t foreColour;
    uint32_t backColour;
    uint32_t highlightColour;
    uint8_t hostReserved2[28];
    char fontName[32];
    int32_t fontWeight;
    int32_t fontCharset;
    uint32_t textFormat;
    int32_t maxChars;
    uint8_t hostReserved3[16];
};

struct SliderElement {
    ElementCommon common;
    ModuleVariable xVariable;
    ElementCallback xCallback;
    double xScale;  // zero in every slider: the horizontal source is unused
    uint32_t xReserved;
    ModuleVariable yVariable;
    ElementCallback yCallback;
    double yScale;
    uint8_t hostReserved[24];
};

struct IconElement {
    ElementCommon common;
    ModuleVariable variable;
    ElementCallback callback;
    uint8_t reserved[20];
    // Counts the icon's states; each state after the first has its bitmap at
    // CompanionBitmap(resourceId, state).
    int32_t stateCount;
    uint8_t hostReserved[16];
};

struct MovingImageElement {
    ElementCommon common;
    ModuleVariable xVariable;
    ElementCallback xCallback;
    double xMinimum;
    double xMaximum;
    uint8_t hostReserved[136];
};

struct SpriteElement {
    ElementCommon common;
    // Each of the three sources takes 40 bytes (variable 28, callback 4, scale 8), so they start
    // at 60, 100 and 140, and the texture scales follow at 180.
    ModuleVariable xVariable;
    ElementCallback xCallback;
    double xScale;
    ModuleVariable yVariable;
    ElementCallback yCallback;
    double yScale;
    ModuleVariable angleVariable;
    ElementCallback angleCallback;
    double angleScale;
    float textureScaleX;
    float textureScaleY;
    int32_t spriteParams[2];
    uint8_t hostReserved[120];
};

enum MouseRectKind : int32_t {
    MouseListEnd = 0,
    MouseAreaOpen = 1,
    MouseAction = 2,
    MouseAreaClose = 3,
};

// Built by the MouseRows.h helpers: eventId serves an EventAction row, routine a RoutineAction
// row, and close and end rows carry only their kind.
struct MouseRect {
    int32_t kind;
    PixelBox box;
    int32_t cursor;
    int32_t helpId;
    uint32_t mouseFlags;
    int32_t eventId;
    MouseRoutine routine;
    uint32_t routineData;
};

#pragma pack(pop)

// Values for a MouseRect's mouseFlags.
inline constexpr uint32_t MouseLeftClick = 0x20000000;
inline constexpr uint32_t MouseLeftClickRepeat = 0x20200000;

// The shipped layout: checked wherever pointers are 32 bits wide, which is
// the win32 target that builds the .gau files.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ModuleVariable) == 28);
static_assert(offsetof(ModuleVariable, value) == 12);
static_assert(sizeof(FailureEntry) == 12);
static_assert(sizeof(Linkage) == 32);
static_assert(offsetof(Linkage, moduleInit) == 4);
static_assert(offsetof(Linkage, moduleDeinit) == 8);
static_assert(offsetof(Linkage, gauges) == 24);
static_assert(sizeof(ImportTable) == 16);
static_assert(offsetof(ImportTable, serviceTable) == 4);
// 3 fields of 4 bytes, 7 routine pointers, reserved and sizeMm give 48 bytes, and the 40 reserved
// bytes bring it to 88.
static_assert(sizeof(GaugeHeader) == 88);
static_assert(offsetof(GaugeHeader, gaugeName) == 4);
static_assert(offsetof(GaugeHeader, elementList) == 8);
static_assert(offsetof(GaugeHeader, queryRoutine) == 12);
static_assert(offsetof(GaugeHeader, killRoutine) == 36);
static_assert(offsetof(GaugeHeader, sizeMm) == 44);
// kind, resourceId, position and the first reserve fill 24 bytes; pivot, header, second reserve,
// lists and flags bring it to 56, and the last reserve to 60.
static_assert(sizeof(ElementCommon) == 60);
static_assert(offsetof(ElementCommon, position) == 8);
static_assert(offsetof(ElementCommon, pivot) == 24);
static_assert(offsetof(ElementCommon, gaugeHeader) == 32);
static_assert(offsetof(ElementCommon, nextElements) == 40);
static_assert(offsetof(ElementCommon, failureList) == 44);
static_assert(offsetof(ElementCommon, drawFlags) == 48);
static_assert(offsetof(ElementCommon, auxFlags) == 52);
static_assert(sizeof(StaticImageElement) == 80);
static_assert(offsetof(StaticImageElement, loadedImage) == 60);
// variable ends at 88, callback at 92, 12 reserved bytes put needleParams at 104, and 8 plus 112
// reserved bytes make 224.
static_assert(sizeof(NeedleElement) == 224);
static_assert(offsetof(NeedleElement, variable) == 60);
static_assert(offsetof(NeedleElement, callback) == 88);
static_assert(offsetof(NeedleElement, needleParams) == 104);
static_assert(sizeof(StringElement) == 312);
static_assert(offsetof(StringElement, variables) == 60);
static_assert(offsetof(StringElement, callback) == 180);
static_assert(offsetof(StringElement, text) == 184);
static_assert(offsetof(StringElement, size) == 192);
static_assert(offsetof(StringElement, foreColour) == 208);
static_assert(offsetof(StringElement, backColour) == 212);
static_assert(offsetof(StringElement, highlightColour) == 216);
static_assert(offsetof(StringElement, fontName) == 248);
static_assert(offsetof(StringElement, fontWeight) == 280);
static_assert(offsetof(StringElement, fontCharset) == 284);
static_assert(offsetof(StringElement, textFormat) == 288);
static_assert(offsetof(StringElement, maxChars) == 292);
static_assert(sizeof(SliderElement) == 168);
static_assert(offsetof(SliderElement, xVariable) == 60);
static_assert(offsetof(SliderElement, xCallback) == 88);
static_assert(offsetof(SliderElement, yVariable) == 104);
static_assert(offsetof(SliderElement, yCallback) == 132);
static_assert(offsetof(SliderElement, yScale) == 136);
static_assert(sizeof(IconElement) == 132);
static_assert(offsetof(IconElement, variable) == 60);
static_assert(offsetof(IconElement, callback) == 88);
static_assert(offsetof(IconElement, stateCount) == 112);
static_assert(sizeof(MovingImageElement) == 244);
static_assert(offsetof(MovingImageElement, xVariable) == 60);
static_assert(offsetof(MovingImageElement, xCallback) == 88);
static_assert(offsetof(MovingImageElement, xMinimum) == 92);
static_assert(offsetof(MovingImageElement, xMaximum) == 100);
static_assert(sizeof(SpriteElement) == 316);
static_assert(offsetof(SpriteElement, xVariable) == 60);
static_assert(offsetof(SpriteElement, xCallback) == 88);
static_assert(offsetof(SpriteElement, xScale) == 92);
static_assert(offsetof(SpriteElement, yVariable) == 100);
static_assert(offsetof(SpriteElement, yCallback) == 128);
static_assert(offsetof(SpriteElement, yScale) == 132);
static_assert(offsetof(SpriteElement, angleVariable) == 140);
static_assert(offsetof(SpriteElement, angleCallback) == 168);
static_assert(offsetof(SpriteElement, angleScale) == 172);
static_assert(offsetof(SpriteElement, textureScaleX) == 180);
static_assert(offsetof(SpriteElement, textureScaleY) == 184);
static_assert(offsetof(SpriteElement, spriteParams) == 188);
// kind and the 16-byte box take 20 bytes, then six 4-byte fields end at 44.
static_assert(sizeof(MouseRect) == 44);
static_assert(offsetof(MouseRect, box) == 4);
static_assert(offsetof(MouseRect, cursor) == 20);
static_assert(offsetof(MouseRect, helpId) == 24);
static_assert(offsetof(MouseRect, mouseFlags) == 28);
static_assert(offsetof(MouseRect, eventId) == 32);
static_assert(offsetof(MouseRect, routine) == 36);
static_assert(offsetof(MouseRect, routineData) == 40);
#endif
