#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/GuardedPages.h"

// The host's record of a loaded bitmap. Gauges see its address through a
// static image's loadedImage; GaugeInstall hands the host the address 4 bytes
// in as the face size, so width and height sit at bytes 4 and 8.
struct LoadedBitmap {
    int32_t resourceId;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;     // of the resource as stored
    const uint32_t* pixels;   // width x height ARGB words, top row first, all opaque
};
static_assert(offsetof(LoadedBitmap, width) == 4);
static_assert(offsetof(LoadedBitmap, height) == 8);

struct DecodedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    std::vector<uint32_t> pixels;
};

// A Windows .bmp file: 1, 4 and 8 bits per pixel with a palette, 24 and 32
// bits direct (BI_RGB, or BI_BITFIELDS masks at 32 bits), bottom-up or
// top-down. False with a reason when the bytes are not such a file.
bool DecodeBitmap(const unsigned char* bytes, size_t size, DecodedBitmap& bitmap, std::string& error);

// A bitmap resource as a DLL holds it: the .bmp file without its 14-byte
// file header.
bool DecodeBitmapResource(const unsigned char* bytes, size_t size, DecodedBitmap& bitmap, std::string& error);

class GaugeModule;

// The bitmaps of one module, which stays loaded while they are used.
class BitmapStore {
public:
    // Errors are appended, one per bitmap that cannot be read.
    void Load(const GaugeModule& module, std::vector<std::string>& errors);
    void Clear();
    bool Loaded() const { return loaded; }
    // The record, whose pixels stay null until Decoded is asked for them.
    const LoadedBitmap* Find(int32_t resourceId) const;
    const LoadedBitmap* Decoded(int32_t resourceId) const;
    std::vector<int32_t> ResourceIds() const;
    bool Owns(const void* record) const;
    // Whether address lies in the pages of the records, which the gauge may only read.
    bool RecordsHold(const void* address) const;

private:
    struct Entry {
        LoadedBitmap* record;             // in records
        const unsigned char* bytes;       // a whole .bmp file: the module's own, or file
        size_t size;
        std::vector<unsigned char> file;  // made for a resource without a file header
        std::vector<uint32_t> pixels;
    };
    mutable std::map<int32_t, Entry> entries;
    // The records the gauges are handed, read-only but while the host writes one.
    std::unique_ptr<GuardedPages> records;
    bool loaded = false;
};
