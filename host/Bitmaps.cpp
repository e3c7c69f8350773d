#include "host/Bitmaps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/GaugeModule.h"

namespace {

constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;
constexpr size_t FileHeaderSize = 14;
constexpr size_t CoreHeaderSize = 12;
constexpr size_t InfoHeaderSize = 40;
constexpr int64_t MaximumPixels = 64 * 1024 * 1024;
// Well below what a drawing surface takes (32767 on a side).
constexpr int64_t MaximumBitmapSide = 16384;

uint32_t U16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t U32(const unsigned char* p) {
    return U16(p) | U16(p + 2) << 16;
}

constexpr uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The value a bit mask selects, scaled to 8 bits.
uint32_t MaskedChannel(uint32_t word, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while ((mask >> shift & 1) == 0) {
        ++shift;
    }
    const uint64_t top = mask >> shift;
    return static_cast<uint32_t>(((word & mask) >> shift) * 255 / top);
}

struct Layout {
    int64_t width = 0;
    int64_t height = 0;  // negative: top-down
    uint32_t bits = 0;
    uint32_t compression = BiRgb;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t paletteCount = 0;
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
};

bool ReadLayout(const unsigned char* bytes, size_t size, Layout& layout, std::string& error) {
    if (size < FileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    const uint32_t headerSize = U32(bytes + 14);
    if (headerSize != CoreHeaderSize && headerSize < InfoHeaderSize) {
        error = "unknown BMP header size " + std::to_string(headerSize);
        return false;
    }
    // Compared without adding: on 32 bits a header size near 4 GiB wraps the sum.
    if (headerSize > size - FileHeaderSize) {
        error = "truncated BMP header";
        return false;
    }
    const unsigned char* info = bytes + FileHeaderSize;
    if (headerSize == CoreHeaderSize) {
        layout.width = U16(info + 4);
        layout.height = U16(info + 6);
        layout.bits = U16(info + 10);
        layout.paletteEntrySize = 3;
    } else {
        layout.width = static_cast<int32_t>(U32(info + 4));
        layout.height = static_cast<int32_t>(U32(info + 8));
        layout.bits = U16(info + 14);
        layout.compression = U32(info + 16);
        layout.paletteCount = U32(info + 32);
    }
    layout.paletteOffset = FileHeaderSize + headerSize;
    if (layout.compression == BiBitfields && layout.bits == 32) {
        // The masks follow a 40-byte header, or sit inside a larger one.
        if (FileHeaderSize + InfoHeaderSize + 12 > size) {
            error = "truncated BMP masks";
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            layout.masks[i] = U32(bytes + FileHeaderSize + InfoHeaderSize + 4 * i);
        }
        if (headerSize == InfoHeaderSize) {
            layout.paletteOffset += 12;
        }
    } else if (layout.compression != BiRgb) {
        error = "compressed BMP (" + std::to_string(layout.compression) + ") not supported";
        return false;
    }
    if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24 &&
        layout.bits != 32) {
        error = std::to_string(layout.bits) + " bits per pixel not supported";
        return false;
    }
    if (layout.bits <= 8 && (layout.paletteCount == 0 || layout.paletteCount > (1u << layout.bits))) {
        layout.paletteCount = 1u << layout.bits;
    }
    if (layout.bits > 8) {
        layout.paletteCount = 0;
    }
    const int64_t rows = layout.height < 0 ? -layout.height : layout.height;
    if (layout.width <= 0 || rows == 0 || layout.width > MaximumBitmapSide || rows > MaximumBitmapSide ||
        layout.width * rows > MaximumPixels) {
        error = "BMP size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                " not supported";
        return false;
    }
    return true;
}

// Where a checked file's pixels lie and how to read them.
struct Plan {
    Layout layout;
    size_t pixelOffset = 0;
    size_t stride = 0;
    int64_t rows = 0;
    std::array<uint32_t, 256> palette;
    size_t paletteSize = 0;
};

// Every check a decoding needs, pixel indices beyond a short palette
// included, so that filling the pixels afterwards cannot fail.
bool PlanBitmap(const unsigned char* bytes, size_t size, Plan& plan, std::string& error) {
    Layout& layout = plan.layout;
    if (!ReadLayout(bytes, size, layout, error)) {
        return false;
    }
    const size_t paletteEnd = layout.paletteOffset + layout.paletteCount * layout.paletteEntrySize;
    plan.pixelOffset = U32(bytes + 10);
    plan.rows = layout.height < 0 ? -layout.height : layout.height;
    plan.stride = static_cast<size_t>((layout.width * layout.bits + 31) / 32 * 4);
    if (paletteEnd > size || plan.pixelOffset < paletteEnd || plan.pixelOffset > size ||
        plan.stride * static_cast<size_t>(plan.rows) > size - plan.pixelOffset) {
        error = "truncated BMP";
        return false;
    }
    for (uint32_t i = 0; i < layout.paletteCount; ++i) {
        const unsigned char* entry = bytes + layout.paletteOffset + i * layout.paletteEntrySize;
        plan.palette[i] = Opaque(entry[2], entry[1], entry[0]);
    }
    plan.paletteSize = layout.paletteCount;
    if (layout.bits > 8 || plan.paletteSize == (size_t{1} << layout.bits)) {
        return true;
    }
    for (int64_t row = 0; row < plan.rows; ++row) {
        const unsigned char* line = bytes + plan.pixelOffset + static_cast<size_t>(row) * plan.stride;
        for (int64_t x = 0; x < layout.width; ++x) {
            const int64_t bit = x * layout.bits;
            const uint32_t index = line[bit / 8] >> (8 - layout.bits - bit % 8) & ((1u << layout.bits) - 1);
            if (index >= plan.paletteSize) {
                error = "BMP pixel index " + std::to_string(index) + " outside its palette";
                return false;
            }
        }
    }
    return true;
}

void FillRow(const Plan& plan, const unsigned char* line, uint32_t* out) {
    const Layout& layout = plan.layout;
    if (layout.bits == 8) {
        for (int64_t x = 0; x < layout.width; ++x) {
            out[x] = plan.palette[line[x]];
        }
        return;
    }
    for (int64_t x = 0; x < layout.width; ++x) {
        if (layout.bits < 8) {
            const int64_t bit = x * layout.bits;
            out[x] = plan.palette[line[bit / 8] >> (8 - layout.bits - bit % 8) & ((1u << layout.bits) - 1)];
        } else if (layout.bits == 24) {
            const unsigned char* p = line + x * 3;
            out[x] = Opaque(p[2], p[1], p[0]);
        } else {
            const uint32_t word = U32(line + x * 4);
            out[x] = Opaque(MaskedChannel(word, layout.masks[0]), MaskedChannel(word, layout.masks[1]),
                            MaskedChannel(word, layout.masks[2]));
        }
    }
}

// The pixels of a planned file, top row first.
void FillPixels(const unsigned char* bytes, const Plan& plan, std::vector<uint32_t>& pixels) {
    const Layout& layout = plan.layout;
    pixels.resize(static_cast<size_t>(layout.width * plan.rows));
    for (int64_t row = 0; row < plan.rows; ++row) {
        const int64_t stored = layout.height < 0 ? row : plan.rows - 1 - row;
        FillRow(plan, bytes + plan.pixelOffset + static_cast<size_t>(stored) * plan.stride,
                pixels.data() + row * layout.width);
    }
}

// A bitmap resource as a .bmp file: the file header is made anew.
bool FileOfResource(const unsigned char* bytes, size_t size, std::vector<unsigned char>& file,
                    std::string& error);

}  // namespace

bool DecodeBitmap(const unsigned char* bytes, size_t size, DecodedBitmap& bitmap, std::string& error) {
    Plan plan;
    if (!PlanBitmap(bytes, size, plan, error)) {
        return false;
    }
    bitmap.width = static_cast<int32_t>(plan.layout.width);
    bitmap.height = static_cast<int32_t>(plan.rows);
    bitmap.bitsPerPixel = static_cast<int32_t>(plan.layout.bits);
    FillPixels(bytes, plan, bitmap.pixels);
    return true;
}

bool DecodeBitmapResource(const unsigned char* bytes, size_t size, DecodedBitmap& bitmap, std::string& error) {
    std::vector<unsigned char> file;
    return FileOfResource(bytes, size, file, error) && DecodeBitmap(file.data(), file.size(), bitmap, error);
}

namespace {

// Its pixel offset lies past the info header, the masks that follow a 40-byte
// header for BI_BITFIELDS, and the palette.
bool FileOfResource(const unsigned char* bytes, size_t size, std::vector<unsigned char>& file,
                    std::string& error) {
    if (size < InfoHeaderSize) {
        error = "bitmap resource shorter than its header";
        return false;
    }
    const uint32_t headerSize = U32(bytes);
    if (headerSize < InfoHeaderSize || headerSize > size) {
        error = "bitmap resource with header size " + std::to_string(headerSize);
        return false;
    }
    const uint32_t bits = U16(bytes + 14);
    const uint32_t compression = U32(bytes + 16);
    uint64_t paletteCount = U32(bytes + 32);
    if (paletteCount == 0 && bits <= 8) {
        paletteCount = uint64_t{1} << bits;
    }
    const uint64_t masks = headerSize == InfoHeaderSize && compression == BiBitfields ? 12 : 0;
    const uint64_t pixelOffset = FileHeaderSize + headerSize + masks + paletteCount * 4;
    if (pixelOffset > FileHeaderSize + size) {
        error = "bitmap resource shorter than its palette";
        return false;
    }
    file.resize(FileHeaderSize + size);
    const uint64_t fileSize = file.size();
    const unsigned char header[FileHeaderSize] = {
        'B', 'M',
        static_cast<unsigned char>(fileSize), static_cast<unsigned char>(fileSize >> 8),
        static_cast<unsigned char>(fileSize >> 16), static_cast<unsigned char>(fileSize >> 24),
        0, 0, 0, 0,
        static_cast<unsigned char>(pixelOffset), static_cast<unsigned char>(pixelOffset >> 8),
        static_cast<unsigned char>(pixelOffset >> 16), static_cast<unsigned char>(pixelOffset >> 24),
    };
    std::memcpy(file.data(), header, FileHeaderSize);
    std::memcpy(file.data() + FileHeaderSize, bytes, size);
    return true;
}

}  // namespace

// Each bitmap is checked whole now, and its pixels decoded when first asked
// for: a gauge that is only driven, never drawn, needs none of them.
void BitmapStore::Load(const GaugeModule& module, std::vector<std::string>& errors) {
    Clear();
    loaded = true;
    std::vector<LoadedBitmap> found;
    for (const ModuleBitmap& bitmap : module.Bitmaps(errors)) {
        std::vector<unsigned char> file;
        std::string error;
        Plan plan;
        const bool read = (bitmap.fileHeader || FileOfResource(bitmap.bytes, bitmap.size, file, error)) &&
                          PlanBitmap(file.empty() ? bitmap.bytes : file.data(),
                                     file.empty() ? bitmap.size : file.size(), plan, error);
        if (!read) {
            errors.push_back("bitmap " + std::to_string(bitmap.resourceId) + ": " + error);
            continue;
        }
        if (entries.contains(bitmap.resourceId)) {
            errors.push_back("bitmap " + std::to_string(bitmap.resourceId) + " is listed twice");
            continue;
        }
        Entry& entry = entries[bitmap.resourceId];
        entry.file = std::move(file);
        entry.bytes = entry.file.empty() ? bitmap.bytes : entry.file.data();
        entry.size = entry.file.empty() ? bitmap.size : entry.file.size();
        entry.record = nullptr;
        found.push_back({bitmap.resourceId, static_cast<int32_t>(plan.layout.width), static_cast<int32_t>(plan.rows),
                         static_cast<int32_t>(plan.layout.bits), nullptr});
    }
    records = std::make_unique<GuardedPages>(std::max<size_t>(found.size(), 1) * sizeof(LoadedBitmap));
    auto* record = reinterpret_cast<LoadedBitmap*>(records->Bytes());
    for (const LoadedBitmap& each : found) {
        *record = each;
        entries[each.resourceId].record = record++;
    }
    records->ReadOnly(true);
}

void BitmapStore::Clear() {
    entries.clear();
    records.reset();
    loaded = false;
}

const LoadedBitmap* BitmapStore::Find(int32_t resourceId) const {
    auto found = entries.find(resourceId);
    return found != entries.end() ? found->second.record : nullptr;
}

const LoadedBitmap* BitmapStore::Decoded(int32_t resourceId) const {
    auto found = entries.find(resourceId);
    if (found == entries.end()) {
        return nullptr;
    }
    Entry& entry = found->second;
    if (entry.record->pixels == nullptr) {
        Plan plan;
        std::string error;
        PlanBitmap(entry.bytes, entry.size, plan, error);  // checked at load
        FillPixels(entry.bytes, plan, entry.pixels);
        // Once for each bitmap a gauge has drawn.
        records->ReadOnly(false);
        entry.record->pixels = entry.pixels.data();
        records->ReadOnly(true);
    }
    return entry.record;
}

std::vector<int32_t> BitmapStore::ResourceIds() const {
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : entries) {
        ids.push_back(id);
    }
    return ids;
}

bool BitmapStore::Owns(const void* record) const {
    for (const auto& [id, entry] : entries) {
        if (record == entry.record) {
            return true;
        }
    }
    return false;
}

bool BitmapStore::RecordsHold(const void* address) const {
    return records != nullptr && (records->Holds(address, 1) || records->InGuard(address));
}
