// A small DLL laid out as the gauges are (data exports by ordinal, imports
// by name from two system DLLs, relocated pointers, numeric and named
// resources), as a seed of the PE loader's fuzzer: in a file this small the
// mutations land in headers and tables rather than in bitmaps.

__declspec(dllimport) unsigned long __stdcall GetLastError(void);
__declspec(dllimport) int __stdcall lstrlenA(const char* text);
__declspec(dllimport) void* __stdcall GetDesktopWindow(void);

int __stdcall SeedEntry(void* instance, unsigned long reason, void* reserved);

int Table[4] = {0x0F, 0, 0, 0};
void* Linkage[4] = {&Table[0], &Table[2], (void*)SeedEntry, 0};

int __stdcall SeedEntry(void* instance, unsigned long reason, void* reserved) {
    return GetLastError() == 0 && lstrlenA("x") == 1 && GetDesktopWindow() != 0 && instance && reason < 4 &&
           !reserved;
}
