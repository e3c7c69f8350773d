// The test gauge's bitmaps: 8-bit palettised BMP files built at compile
// time, one colour over black, with the top-left pixel black so that a test
// sees which way up the rows were read.
#include <cstdint>

#include "frame/ModuleExport.h"
#include "winshim/NativeBitmaps.h"

namespace {

template <int Width, int Height>
struct PalettisedBitmap {
    static constexpr int stride = (Width + 3) / 4 * 4;
    static constexpr int paletteEntries = 2;
    static constexpr int pixelOffset = 14 + 40 + 4 * paletteEntries;
    static constexpr int size = pixelOffset + stride * Height;
    unsigned char bytes[size];
};

template <int Width, int Height>
constexpr PalettisedBitmap<Width, Height> MakeBitmap(uint32_t rgb) {
    using Bitmap = PalettisedBitmap<Width, Height>;
    Bitmap bitmap{};
    auto put = [&bitmap](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            bitmap.bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    bitmap.bytes[0] = 'B';
    bitmap.bytes[1] = 'M';
    put(2, Bitmap::size, 4);
    put(10, Bitmap::pixelOffset, 4);
    put(14, 40, 4);
    put(18, Width, 4);
    put(22, Height, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(34, Bitmap::stride * Height, 4);
    put(46, Bitmap::paletteEntries, 4);
    put(58, rgb, 3);  // palette entry 1 as blue, green, red; entry 0 stays black
    for (int row = 0; row < Height; ++row) {
        const int top = Height - 1 - row;  // stored bottom-up
        for (int x = 0; x < Width; ++x) {
            bitmap.bytes[Bitmap::pixelOffset + row * Bitmap::stride + x] = (x == 0 && top == 0) ? 0 : 1;
        }
    }
    return bitmap;
}

constexpr auto face = MakeBitmap<200, 150>(0x305070);
constexpr auto needle = MakeBitmap<10, 40>(0xFFFFFF);
constexpr auto slider = MakeBitmap<8, 4>(0xC0C0C0);
constexpr auto iconOff = MakeBitmap<12, 12>(0x800000);
constexpr auto iconOn = MakeBitmap<12, 12>(0x008000);
constexpr auto strip = MakeBitmap<100, 10>(0xE0E0E0);
constexpr auto stripWindow = MakeBitmap<30, 10>(0x010101);
constexpr auto spriteTexture = MakeBitmap<20, 20>(0xFFFF00);
constexpr auto spriteWindow = MakeBitmap<50, 50>(0x010101);
constexpr auto overlay = MakeBitmap<4, 4>(0x0000FF);

}  // namespace

extern "C" MODULE_EXPORT constinit const NativeBitmap NativeBitmaps[] = {
    {0x1000, face.bytes, sizeof face.bytes},
    {0x1100, needle.bytes, sizeof needle.bytes},
    {0x1200, slider.bytes, sizeof slider.bytes},
    {0x1300, iconOff.bytes, sizeof iconOff.bytes},
    {0x1303, iconOn.bytes, sizeof iconOn.bytes},
    {0x1400, strip.bytes, sizeof strip.bytes},
    {0x1403, stripWindow.bytes, sizeof stripWindow.bytes},
    {0x1500, spriteTexture.bytes, sizeof spriteTexture.bytes},
    {0x1503, spriteWindow.bytes, sizeof spriteWindow.bytes},
    {0x1600, overlay.bytes, sizeof overlay.bytes},
    {0, nullptr, 0},
};
