#pragma once

// The host's calling convention for everything that crosses between host and
// plug-in: __stdcall on 32-bit x86 (arguments right to left, removed by the
// callee), the platform's only convention elsewhere. Every pointer type of a
// host service or callback carries it, so a routine declared without it does
// not convert on the win32 target.
#if defined(__i386__) || defined(_M_IX86)
#define HOSTCALL __attribute__((stdcall))
#else
#define HOSTCALL
#endif

// On the routines the host serves to a gauge: code built for Windows keeps the stack only as aligned
// as Windows promises, 4 bytes, so on 32-bit x86 they align their own frame
// rather than assume the 16 bytes of this platform's convention.
#if defined(__i386__) && !defined(_WIN32)
#define REALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define REALIGNS_STACK
#endif
