// A gauge that misbehaves in one way, chosen when it is built (MISBEHAVIOUR
// names one of Misbehaviour's values): the host must report it in one line,
// refuse the gauge further calls where it died, and go on. Built as a native
// module and, in the 32-bit host, as a .gau with the cross compiler.
#include <cstdint>

#include "frame/ModuleExport.h"
#include "frame/PanelServices.h"
#include "frame/Platform.h"
#if !defined(_WIN32)
#include "winshim/NativeBitmaps.h"
#endif

namespace {

enum class Misbehaviour {
    DivideByZero,   // in its string callback, inside the host's update of its elements
    NullWrite,      // in its update routine
    EndlessLoop,    // in its update routine
    StackSmash,     // its update routine writes past its buffer over its return address
    ControlWord,    // its update routine leaves the x87 control word changed
    GarbageService, // its update routine hands LookupVariable a pointer to nothing
};

constexpr Misbehaviour misbehaviour = Misbehaviour::MISBEHAVIOUR;

constexpr int32_t TextChars = 8;
constexpr uintptr_t NoRecord = 0x1234;
// 64-bit precision, rounding up: no word a host hands gauges calls with.
constexpr uint16_t ChangedControlWord = 0x0B7F;
constexpr int SmashLength = 48;

extern "C" {
MODULE_EXPORT constinit struct ImportTable ImportTable = {.entryId = ImportTableEntryId};
}

PanelServiceTable& Services() {
    return *ImportTable.serviceTable;
}

double HOSTCALL WriteText(StringElement* element) {
    if constexpr (misbehaviour == Misbehaviour::DivideByZero) {
        volatile int32_t zero = 0;
        element->text[0] = static_cast<char>('0' + 100 / zero);
        element->text[1] = '\0';
        return 0.0;
    }
    element->text[0] = 'o';
    element->text[1] = 'k';
    element->text[2] = '\0';
    return 0.0;
}

constinit StringElement face = {
    .common = {.kind = StringKind},
    .callback = WriteText,
    .size = {40, 12},
    .maxChars = TextChars,
};

constinit ElementList faceList[] = {&face.common, nullptr};

[[gnu::noinline]] void Misbehave() {
    if constexpr (misbehaviour == Misbehaviour::NullWrite) {
        volatile int32_t* volatile target = nullptr;
        *target = 1;
    } else if constexpr (misbehaviour == Misbehaviour::EndlessLoop) {
        for (;;) {
            asm volatile("");
        }
    } else if constexpr (misbehaviour == Misbehaviour::StackSmash) {
        volatile char buffer[8] = {};
        volatile char* volatile write = buffer;
        for (int k = 0; k < SmashLength; ++k) {
            write[k] = 0x41;
        }
    } else if constexpr (misbehaviour == Misbehaviour::ControlWord) {
        const uint16_t word = ChangedControlWord;
        asm volatile("fldcw %0" : : "m"(word));
    } else if constexpr (misbehaviour == Misbehaviour::GarbageService) {
        Services().lookupVariable(reinterpret_cast<ModuleVariable*>(NoRecord));
    }
}

void HOSTCALL Install(ModuleHandle module) {
    Services().installElements(&face.common, module);
}

void HOSTCALL Update() {
    Services().updateElements(&face.common);
    Misbehave();
}

void HOSTCALL Kill() {
    Services().killElements(&face.common);
}

constinit GaugeHeader header = {
    .headerVersion = GaugeHeaderVersion,
    .gaugeName = "misbehaving",
    .elementList = faceList,
    .installRoutine = Install,
    .updateRoutine = Update,
    .killRoutine = Kill,
};

}  // namespace

extern "C" {

MODULE_EXPORT constinit struct Linkage Linkage = {
    .moduleId = LinkageModuleId,
    .gauges = {&header, nullptr},
};

#if !defined(_WIN32)
// No bitmaps: the face is its text.
MODULE_EXPORT constinit NativeBitmap NativeBitmaps[] = {{0, nullptr, 0}};
#endif
}
