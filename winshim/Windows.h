#pragma once

// Our stand-in for the Windows functions and types the gauges use, with their
// Windows names and signatures, so that gauge code reads the same on both
// targets. Implemented in winshim/*.cpp and steered by the host through
// winshim/ShimControl.h.

#include <cstddef>
#include <cstdint>


using BOOL = int;
using DWORD = uint32_t;
using UINT = unsigned int;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;
using SIZE_T = size_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPCSTR = const char*;
using LPSTR = char*;
using HANDLE = void*;
using HINSTANCE = void*;
using HMODULE = void*;

struct WindowRecord;
using HWND = WindowRecord*;
struct SecurityAttributes;
using LPSECURITY_ATTRIBUTES = SecurityAttributes*;

// Windows' own convention on 32-bit x86 (arguments right to left, removed by
// the callee); the platform's only one elsewhere. Our functions are called
// by code built for Windows, which keeps the stack only as aligned as Windows
// promises (4 bytes), so on 32-bit x86 they align their own frame.
#if defined(__i386__)
#define WINAPI __attribute__((stdcall, force_align_arg_pointer))
#define WINAPIV __attribute__((cdecl, force_align_arg_pointer))
#define CALLBACK __attribute__((stdcall))
#else
#define WINAPI
#define WINAPIV
#define CALLBACK
#endif

using TIMERPROC = void(CALLBACK*)(HWND window, UINT message, UINT_PTR timerId, DWORD systemTime);

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT WM_TIMER = 0x0113;

extern "C" {
HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                 DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
DWORD WINAPI GetLastError();
BOOL WINAPI CloseHandle(HANDLE handle);
LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh,
                            DWORD offsetLow, SIZE_T bytes);
BOOL WINAPI UnmapViewOfFile(LPCVOID address);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR timerId, UINT elapseMs, TIMERPROC routine);
BOOL WINAPI KillTimer(HWND window, UINT_PTR timerId);
BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);
}
