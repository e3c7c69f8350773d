#include "host/WindowsImports.h"

#include <algorithm>
#include <cctype>

#include "winshim/Windows.h"

namespace {

struct WindowsFunction {
    std::string_view dll;
    std::string_view name;
    uintptr_t address;
};

uintptr_t Address(auto* function) {
    return reinterpret_cast<uintptr_t>(function);
}

bool SameDll(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

uintptr_t WindowsImport(std::string_view dll, std::string_view function) {
    // Built at the first call: function addresses are no constants here.
    static const WindowsFunction functions[] = {
        {"KERNEL32.dll", "CloseHandle", Address(&CloseHandle)},
        {"KERNEL32.dll", "CreateFileMappingA", Address(&CreateFileMappingA)},
        {"KERNEL32.dll", "GetLastError", Address(&GetLastError)},
        {"KERNEL32.dll", "MapViewOfFile", Address(&MapViewOfFile)},
        {"KERNEL32.dll", "UnmapViewOfFile", Address(&UnmapViewOfFile)},
        {"USER32.dll", "FindWindowA", Address(&FindWindowA)},
        {"USER32.dll", "SetTimer", Address(&SetTimer)},
        {"USER32.dll", "KillTimer", Address(&KillTimer)},
        {"USER32.dll", "WinHelpA", Address(&WinHelpA)},
        {"USER32.dll", "wsprintfA", Address(&wsprintfA)},
    };
    for (const WindowsFunction& candidate : functions) {
        if (SameDll(candidate.dll, dll) && candidate.name == function) {
            return candidate.address;
        }
    }
    return 0;
}
