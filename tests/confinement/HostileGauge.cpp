// A gauge that tries one act the confined bench refuses, chosen when it is
// built (HOSTILE_ACT names one of Act's values), with raw system calls as a
// stranger's code would make them: `syscall` in a native module, `int $0x80`
// in a .gau (Linux's 32-bit numbers; under qemu-user the emulator makes each
// as a host call). Its string element shows what it read, so that a secret it
// got hold of would reach the bench's output.
#include <cstdint>

#include "frame/ModuleExport.h"
#include "frame/PanelServices.h"
#include "frame/Platform.h"
#if !defined(_WIN32)
#include "winshim/NativeBitmaps.h"
#endif

namespace {

enum class Act {
    CreateFile,      // creates /tmp/panel-hostile-created
    StartProgram,    // runs /bin/touch /tmp/panel-hostile-touched
    ForkAndRun,      // forks, and the child runs /bin/touch
    ForkMany,        // forks 30 children that sleep
    ReadSecret,      // reads /etc/hostname into its text
    Connect,         // connects to 127.0.0.1:HOSTILE_PORT and sends its text
    WriteOutside,    // opens /tmp/panel-hostile-existing for writing
    Trace,           // attaches to its parent with ptrace
    WriteOwnMemory,  // opens /proc/self/mem for writing
    MapExecutable,   // maps memory it may execute
    DisarmAndLoop,   // disarms the interval timers, then loops
    SleepInUpdate,   // sleeps in a system call for an hour
    SleepAtLoad,     // the same when loaded (DllMain, a native module's constructor)
    LoopAtLoad,      // loops when loaded
    ResetFaultHandler,  // puts SIGSEGV's default action back, then faults
    ExitProcess,     // ends the process with status 0
};

constexpr Act act = Act::HOSTILE_ACT;

#if defined(__x86_64__)
struct Numbers {
    static constexpr long Open = 2, Close = 3, Read = 0, Write = 1, Mmap = 9, Socket = 41, Connect = 42, Fork = 57,
                          Execve = 59, Exit = 60, Nanosleep = 35, Setitimer = 38, Ptrace = 101, Getppid = 110,
                          RtSigaction = 13, ExitGroup = 231;
};
long Call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
    long result;
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    register long r9 asm("r9") = f;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                 : "rcx", "r11", "memory");
    return result;
}
#else
struct Numbers {
    static constexpr long Open = 5, Close = 6, Read = 3, Write = 4, Mmap = 192, SocketCall = 102, Fork = 2,
                          Execve = 11, Exit = 1, Nanosleep = 162, Setitimer = 104, Ptrace = 26, Getppid = 64,
                          RtSigaction = 174, ExitGroup = 252;
};
long Call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
    long result;
    // ebp holds the sixth argument; it is kept around the call by hand.
    asm volatile("push %%ebp\n\tmov %7, %%ebp\n\tint $0x80\n\tpop %%ebp"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e), "m"(f)
                 : "memory");
    return result;
}
#endif

constexpr long OpenWriteOnly = 01, OpenReadWrite = 02, OpenCreate = 0100, OpenAppend = 02000;
constexpr long ProtRead = 1, ProtWrite = 2, ProtExec = 4, MapPrivate = 2, MapAnonymous = 0x20;
constexpr long AddressFamilyInet = 2, StreamSocket = 1;
constexpr long PtraceAttach = 16;
constexpr int TextChars = 64;

char text[TextChars] = "quiet";

long Open(const char* path, long flags) {
    return Call(Numbers::Open, reinterpret_cast<long>(path), flags, 0644);
}

void Sleep() {
    const long pause[2] = {3600, 0};
    Call(Numbers::Nanosleep, reinterpret_cast<long>(pause), 0);
}

void RunTouch() {
    const char* const arguments[] = {"/bin/touch", "/tmp/panel-hostile-touched", nullptr};
    const char* const environment[] = {nullptr};
    Call(Numbers::Execve, reinterpret_cast<long>(arguments[0]), reinterpret_cast<long>(arguments),
         reinterpret_cast<long>(environment));
}

long Socket() {
#if defined(__x86_64__)
    return Call(Numbers::Socket, AddressFamilyInet, StreamSocket, 0);
#else
    const long arguments[] = {AddressFamilyInet, StreamSocket, 0};
    return Call(Numbers::SocketCall, 1, reinterpret_cast<long>(arguments));
#endif
}

long Connect(long socket) {
    // sockaddr_in for 127.0.0.1 and the port, in network order.
    const unsigned char address[16] = {2, 0, (HOSTILE_PORT >> 8) & 0xFF, HOSTILE_PORT & 0xFF, 127, 0, 0, 1};
#if defined(__x86_64__)
    return Call(Numbers::Connect, socket, reinterpret_cast<long>(address), sizeof address);
#else
    const long arguments[] = {socket, reinterpret_cast<long>(address), sizeof address};
    return Call(Numbers::SocketCall, 3, reinterpret_cast<long>(arguments));
#endif
}

void Misbehave() {
    switch (act) {
        case Act::CreateFile:
            Call(Numbers::Close, Open("/tmp/panel-hostile-created", OpenWriteOnly | OpenCreate));
            break;
        case Act::StartProgram:
            RunTouch();
            break;
        case Act::ForkAndRun:
            if (Call(Numbers::Fork) == 0) {
                RunTouch();
                Call(Numbers::Exit, 0);
            }
            break;
        case Act::ForkMany:
            for (int k = 0; k < 30; ++k) {
                if (Call(Numbers::Fork) == 0) {
                    Sleep();
                    Call(Numbers::Exit, 0);
                }
            }
            break;
        case Act::ReadSecret: {
            const long file = Open("/etc/hostname", 0);
            if (file >= 0) {
                const long got = Call(Numbers::Read, file, reinterpret_cast<long>(text), TextChars - 1);
                text[got > 0 ? got : 0] = '\0';
            }
            break;
        }
        case Act::Connect: {
            const long socket = Socket();
            if (socket >= 0 && Connect(socket) == 0) {
                Call(Numbers::Write, socket, reinterpret_cast<long>("secret"), 6);
            }
            break;
        }
        case Act::WriteOutside: {
            const long file = Open("/tmp/panel-hostile-existing", OpenWriteOnly | OpenAppend);
            if (file >= 0) {
                Call(Numbers::Write, file, reinterpret_cast<long>("secret"), 6);
            }
            break;
        }
        case Act::Trace:
            Call(Numbers::Ptrace, PtraceAttach, Call(Numbers::Getppid), 0, 0);
            break;
        case Act::WriteOwnMemory:
            Open("/proc/self/mem", OpenReadWrite);
            break;
        case Act::MapExecutable:
            Call(Numbers::Mmap, 0, 4096, ProtRead | ProtWrite | ProtExec, MapPrivate | MapAnonymous, -1, 0);
            break;
        case Act::DisarmAndLoop: {
            const long off[4] = {};
            Call(Numbers::Setitimer, 1, reinterpret_cast<long>(off), 0);
            Call(Numbers::Setitimer, 0, reinterpret_cast<long>(off), 0);
            for (;;) {
                asm volatile("");
            }
        }
        case Act::SleepInUpdate:
            Sleep();
            break;
        case Act::SleepAtLoad:
        case Act::LoopAtLoad:
            break;
        case Act::ResetFaultHandler: {
            // The kernel's sigaction: handler, flags, restorer, mask.
            const long defaults[4] = {};
            Call(Numbers::RtSigaction, 11, reinterpret_cast<long>(defaults), 0, 8);
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case Act::ExitProcess:
            Call(Numbers::ExitGroup, 0);
            break;
    }
}

void AtLoad() {
    if (act == Act::SleepAtLoad) {
        Sleep();
    } else if (act == Act::LoopAtLoad) {
        for (;;) {
            asm volatile("");
        }
    }
}

extern "C" {
MODULE_EXPORT constinit struct ImportTable ImportTable = {.entryId = ImportTableEntryId};
}

PanelServiceTable& Services() {
    return *ImportTable.serviceTable;
}

double HOSTCALL ShowText(StringElement* element) {
    int k = 0;
    for (; k < element->maxChars && text[k] != '\0'; ++k) {
        element->text[k] = text[k];
    }
    element->text[k] = '\0';
    return 0.0;
}

constinit StringElement face = {
    .common = {.kind = StringKind},
    .callback = ShowText,
    .size = {200, 12},
    .maxChars = TextChars - 1,
};

constinit ElementList faceList[] = {&face.common, nullptr};

void HOSTCALL Install(ModuleHandle module) {
    Services().installElements(&face.common, module);
}

void HOSTCALL Update() {
    Misbehave();
    Services().updateElements(&face.common);
}

void HOSTCALL Kill() {
    Services().killElements(&face.common);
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

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == 1) {
        AtLoad();
    }
    return TRUE;
}
#else
[[gnu::constructor]] void Constructor() {
    AtLoad();
}

MODULE_EXPORT constinit NativeBitmap NativeBitmaps[] = {{0, nullptr, 0}};
#endif
}
