#pragma once

#include <cstdint>

// Native stand-in for a DLL's bitmap resources: each native gauge module
// exports this table (built from the painted BMP files), ended by an entry
// whose bytes are null. The host finds it with dlsym.
struct NativeBitmap {
    int32_t resourceId;
    const unsigned char* bytes;  // the whole .bmp file
    uint32_t size;
};

inline constexpr const char* NativeBitmapsSymbol = "NativeBitmaps";
