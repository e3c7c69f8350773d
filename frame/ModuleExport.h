#pragma once

// Native modules export through symbol visibility; the win32 DLL exports
// through its .def file, with ordinals.
#if defined(_WIN32)
#define MODULE_EXPORT
#else
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif
