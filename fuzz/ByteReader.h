#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Turns a fuzzer's bytes into the values a host or another module could hand
// a gauge. Reads are little-endian; past the end every read gives zero bytes,
// so any input decodes to a finite sequence of steps.
//
// A double or an int32 starts with a selector byte whose low two bits choose
// its form:
//   double: 0 the next 8 bytes as raw IEEE bits (any NaN payload, infinity,
//           denormal); 1 entry (selector >> 2) of InterestingDoubles; 2 the
//           next byte as a signed integer; 3 the next 2 bytes as a signed
//           integer in sixteenths.
//   int32:  0 the next 4 bytes; 1 entry (selector >> 2) of InterestingInts;
//           2 the next byte as a signed integer; 3 the next 2 bytes signed.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Exhausted() const { return offset >= size; }

    uint8_t Byte() { return offset < size ? data[offset++] : 0; }

    uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }

    uint32_t U32() {
        const uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }

    uint64_t U64() {
        const uint64_t low = U32();
        return low | static_cast<uint64_t>(U32()) << 32;
    }

    // A choice among count alternatives.
    size_t Below(size_t count) { return Byte() % count; }

    bool Flag() { return (Byte() & 1) != 0; }

    double Double() {
        const uint8_t selector = Byte();
        switch (selector & 3) {
            case 0:
                return std::bit_cast<double>(U64());
            case 1:
                return InterestingDoubles[(selector >> 2) % InterestingDoubleCount];
            case 2:
                return static_cast<int8_t>(Byte());
            default:
                return static_cast<int16_t>(U16()) / 16.0;
        }
    }

    int32_t Int32() {
        const uint8_t selector = Byte();
        switch (selector & 3) {
            case 0:
                return static_cast<int32_t>(U32());
            case 1:
                return InterestingInts[(selector >> 2) % InterestingIntCount];
            case 2:
                return static_cast<int8_t>(Byte());
            default:
                return static_cast<int16_t>(U16());
        }
    }

    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    static constexpr double QuietNaN = std::numeric_limits<double>::quiet_NaN();

    // Edges of the gauges' arithmetic: the engage value, the heading and
    // pitch clamps, the ignored engine value, the float and int32 limits, and
    // the IEEE specials.
    static constexpr double InterestingDoubles[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 4.0, 5.0,
        8.0, 10.0, 19.0, 20.0, 21.0, -20.0, -21.0, 3.0,
        180.0, -180.0, 360.0, 360.5, -0.5, 90.0, 270.0, 7080.0,
        16384.0, 100.0, 1e308, -1e308, std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), Infinity, -Infinity,
        QuietNaN, -QuietNaN, std::bit_cast<double>(uint64_t{0x7FF0000000000001}),
        std::bit_cast<double>(uint64_t{0xFFF8DEADBEEF0001}), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 1e-300,
        2147483648.0, -2147483649.0, 2147483647.0, -2147483648.0, 0x1.ffffffp127, 0x1.fffffep127,
        -0x1.ffffffp127, 1e40, 19.5, 0.999, 0.044, 87.45, 92.53, 357.5,
        1e6, 1.6e9, 8.0e5, 1e20, 9007199254740993.0, 4294967296.0, 65536.0, -3.0,
    };
    static constexpr size_t InterestingDoubleCount = std::size(InterestingDoubles);

    static constexpr int32_t InterestingInts[] = {
        0, 1, -1, 2, 3, -3, 9, 10, -9, -10, 24, -24, 25, -25, 40, -40,
        41, -41, 80, -80, 81, -81, std::numeric_limits<int32_t>::min(),
        std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() + 1,
        std::numeric_limits<int32_t>::max() - 1, 23, -23, 39, -39, 79, -79,
    };
    static constexpr size_t InterestingIntCount = std::size(InterestingInts);

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};
