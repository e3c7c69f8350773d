#include <cstdint>
#include <string>

#include "fuzz/FuzzInvariant.h"
#include "host/Bitmaps.h"

// The bitmap reader on any bytes, as a file and as a module's resource: it
// refuses them with a reason, or gives a bounded picture with every pixel
// there and opaque.

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        BrokenInvariant("bitmap reader", what);
    }
}

void CheckDecoded(bool decoded, const DecodedBitmap& bitmap, const std::string& error) {
    if (!decoded) {
        Check(!error.empty() && error.size() <= 200, "a refusal without a short reason");
        return;
    }
    Check(bitmap.width >= 1 && bitmap.height >= 1 && bitmap.width <= 16384 && bitmap.height <= 16384,
          "a size out of bounds");
    Check(bitmap.pixels.size() == static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height),
          "pixels missing");
    for (const uint32_t pixel : bitmap.pixels) {
        Check((pixel & 0xFF000000u) == 0xFF000000u, "a pixel not opaque");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedBitmap file;
    std::string fileError;
    CheckDecoded(DecodeBitmap(data, size, file, fileError), file, fileError);
    DecodedBitmap resource;
    std::string resourceError;
    CheckDecoded(DecodeBitmapResource(data, size, resource, resourceError), resource, resourceError);
    return 0;
}
