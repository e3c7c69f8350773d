#pragma once

#include <cstdint>

#include "frame/HostRecords.h"
#include "frame/Platform.h"

// What the host's test gauge saw of the host's calls into it, and how a test
// makes it misbehave. The module exports these; tests reach them with dlsym.
struct TestGaugeProbe {
    ModuleVariable* lastCallbackVariable;  // of the doubling needle's callback
    double lastCallbackValue;
    int32_t callbackCalls;
    StringElement* lastStringElement;
    uint32_t lastMousePosition;
    uint32_t lastMouseFlags;
    int32_t mouseCalls;
    int32_t lastMouseRoutine;  // 1, 2 or 3: which routine ran
    int32_t textOverrun;       // set: the string callback writes this many bytes too many
    int32_t timerTicks;
};

inline constexpr const char* TestGaugeName = "hosttest";
inline constexpr const char* TestGaugeProbeSymbol = "testGaugeProbe";
inline constexpr const char* TestGaugeCallSlotSymbol = "TestGaugeCallSlot";
using TestGaugeCallSlotRoutine = void (*)(int slot);
inline constexpr const char* TestGaugeStartTimerSymbol = "TestGaugeStartTimer";
using TestGaugeStartTimerRoutine = UINT_PTR (*)();
inline constexpr const char* TestGaugeMapBlockSymbol = "TestGaugeMapBlock";
using TestGaugeMapBlockRoutine = void* (*)(const char* name, DWORD* lastError);

// The test gauge's face: bitmaps and where things are.
inline constexpr int32_t TestFaceWidth = 200;
inline constexpr int32_t TestFaceHeight = 150;
inline constexpr int32_t TestMaxChars = 4;
inline constexpr int32_t TestMouseRoutineResult = 7;
