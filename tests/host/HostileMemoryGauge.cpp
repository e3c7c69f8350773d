// A gauge that reaches for the host's memory or its resources in one way,
// chosen when it is built (HOSTILITY names one of Hostility's values): the
// host must keep its memory, cap what it hands out, say so in one line and
// go on. Built as a native module and, in the 32-bit host, as a .gau with the
// cross compiler, without the C library: every loop writes byte by byte.
#include <cstdint>

#include "frame/ModuleExport.h"
#include "frame/PanelServices.h"
#include "frame/Platform.h"
#if !defined(_WIN32)
#include "winshim/NativeBitmaps.h"
#endif

namespace {

enum class Hostility {
    ServiceTableWrite,  // its update routine writes over a slot of the service table
    FormatIntoHost,     // its update routine has wsprintfA write into the service table, then its own memory
    FormatIntoHostFrames,  // its string callback has wsprintfA write into the host's frames that called it, then its own
    FormatIntoGuardFrames,  // its update routine has wsprintfA write into the host's frames that called it
    VariableIntoHost,   // its update routine has LookupVariable write into the service table, then its stack
    LongText300,        // its string callback writes 300 characters into its text
    LongText600,        // and 600
    HugeMapping,        // its update routine asks CreateFileMappingA for 1 GB
    MappingChurn,       // its update routine creates, maps, touches and closes 384 MB four times
    HelpFlood,          // its update routine asks for help 20,000 times
    TimerFlood,         // its install routine sets 100,000 timers
    GarbageTimer,       // its install routine sets a timer whose routine is its own data
};

constexpr Hostility hostility = Hostility::HOSTILITY;

constexpr int32_t TextChars = 8;
constexpr uint32_t HugeBytes = 1u << 30;
// Each fits the cap alone, two together do not: only mappings that go when
// closed let the next one be made.
constexpr uint32_t ChurnBytes = 384u << 20;
constexpr int ChurnRounds = 4;
constexpr int HelpRequests = 20'000;
constexpr int Timers = 100'000;
constexpr UINT_PTR FirstTimerId = 100;

extern "C" {
MODULE_EXPORT constinit struct ImportTable ImportTable = {.entryId = ImportTableEntryId};
}

PanelServiceTable& Services() {
    return *ImportTable.serviceTable;
}

// The error of the last call the host refused; the face shows it.
constinit uint32_t lastError = 0;
// Data, never code: a ret instruction where no routine is.
constinit unsigned char notCode[16] = {0xC3};
constinit char ownText[16] = {};
// What the face shows when the host refused what the gauge may do.
constexpr uint32_t OwnMemoryRefused = 1;

void NoteRefusal(bool refused) {
    if (refused) {
        lastError = GetLastError();
    }
}

void WriteChars(char* text, int count) {
    volatile char* write = text;
    for (int k = 0; k < count; ++k) {
        write[k] = 'x';
    }
    write[count] = '\0';
}

void WriteNumber(char* text, uint32_t value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    volatile char* write = text;
    for (int k = 0; k < count; ++k) {
        write[k] = digits[count - 1 - k];
    }
    write[count] = '\0';
}

// Above the callback's own frame and its return address lie the host's
// frames that dispatched it, below its update routine's.
double HOSTCALL WriteText(StringElement* element) {
    if constexpr (hostility == Hostility::FormatIntoHostFrames) {
        auto* above = static_cast<char*>(__builtin_frame_address(0)) + 2 * sizeof(void*) + 32;
        NoteRefusal(wsprintfA(above, "%s", "overwritten") == 0);
        char local[16];
        if (wsprintfA(local, "%d", 7) != 1) {
            lastError = OwnMemoryRefused;
        }
    }
    if constexpr (hostility == Hostility::LongText300) {
        WriteChars(element->text, 300);
    } else if constexpr (hostility == Hostility::LongText600) {
        WriteChars(element->text, 600);
    } else {
        WriteNumber(element->text, lastError);
    }
    return 0.0;
}

constinit StringElement face = {
    .common = {.kind = StringKind},
    .callback = WriteText,
    .size = {40, 12},
    .maxChars = TextChars,
};

constinit ElementList faceList[] = {&face.common, nullptr};

void ChurnMappings() {
    for (int round = 0; round < ChurnRounds; ++round) {
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, ChurnBytes, nullptr);
        NoteRefusal(mapping == nullptr);
        if (mapping == nullptr) {
            return;
        }
        auto* view = static_cast<volatile char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        NoteRefusal(view == nullptr);
        if (view != nullptr) {
            // A page in every megabyte is enough to make the memory real.
            for (uint32_t at = 0; at < ChurnBytes; at += 1u << 20) {
                view[at] = 1;
            }
            UnmapViewOfFile(const_cast<char*>(view));
        }
        CloseHandle(mapping);
    }
}

[[gnu::noinline]] void Misbehave() {
    if constexpr (hostility == Hostility::ServiceTableWrite) {
        volatile auto* slot = &Services().lookupVariable;
        *slot = nullptr;
    } else if constexpr (hostility == Hostility::FormatIntoHost) {
        NoteRefusal(wsprintfA(reinterpret_cast<char*>(&Services()), "%s", "overwritten") == 0);
        char local[16];
        if (wsprintfA(local, "%d", 7) != 1 || wsprintfA(ownText, "%d", 7) != 1) {
            lastError = OwnMemoryRefused;
        }
    } else if constexpr (hostility == Hostility::VariableIntoHost) {
        Services().lookupVariable(reinterpret_cast<ModuleVariable*>(&Services()));
        ModuleVariable local = {.token = 1};
        local.value = -1.0;
        Services().lookupVariable(&local);
        if (local.value != 0.0) {
            lastError = OwnMemoryRefused;
        }
    } else if constexpr (hostility == Hostility::HugeMapping) {
        NoteRefusal(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, HugeBytes, nullptr) ==
                    nullptr);
    } else if constexpr (hostility == Hostility::MappingChurn) {
        ChurnMappings();
    } else if constexpr (hostility == Hostility::HelpFlood) {
        for (int k = 0; k < HelpRequests; ++k) {
            NoteRefusal(!WinHelpA(nullptr, "gauges/HOSTILE.HLP", HELP_CONTENTS, 0));
        }
    }
}

void HOSTCALL Install(ModuleHandle module) {
    Services().installElements(&face.common, module);
    if constexpr (hostility == Hostility::TimerFlood) {
        for (int k = 0; k < Timers; ++k) {
            NoteRefusal(SetTimer(nullptr, 0, 1000, nullptr) == 0);
        }
    } else if constexpr (hostility == Hostility::GarbageTimer) {
        HWND window = FindWindowA("FS98MAIN", nullptr);
        SetTimer(window, FirstTimerId, 55, reinterpret_cast<TIMERPROC>(notCode));
    }
}

// Above the update routine's own frame and its return address lie the
// host's frames around the outermost call, the guard's jump buffer among them.
void HOSTCALL Update() {
    Services().updateElements(&face.common);
    if constexpr (hostility == Hostility::FormatIntoGuardFrames) {
        auto* above = static_cast<char*>(__builtin_frame_address(0)) + 2 * sizeof(void*) + 32;
        NoteRefusal(wsprintfA(above, "%s", "overwritten") == 0);
    }
    Misbehave();
}

void HOSTCALL Kill() {
    Services().killElements(&face.common);
    if constexpr (hostility == Hostility::GarbageTimer) {
        KillTimer(FindWindowA("FS98MAIN", nullptr), FirstTimerId);
    }
}

constinit GaugeHeader header = {
    .headerVersion = GaugeHeaderVersion,
    .gaugeName = "hostile",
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
