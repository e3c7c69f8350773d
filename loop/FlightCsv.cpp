#include "loop/FlightCsv.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/WholeFile.h"

namespace loop {

using namespace flight;

namespace {

constexpr const char* Header =
    "time,pitch,bank,heading,pitchSetpoint,bankSetpoint,heldHeading,headingCommand,pitchCommand,bankCommand,"
    "elevator,aileron,rudder,altitude,airspeed,engaged,vacuum,"
    "alpha,beta,rollRate,pitchRate,yawRate,verticalSpeed,headingInjected,pitchInjected,bankInjected,events\n";

// Room for a row's 26 numbers, each up to the widest double in "%.4f"
// (a sign, 309 digits, a point and 4 decimals); the events text comes on top.
constexpr ptrdiff_t FieldRoom = 320;
constexpr size_t RowRoom = 26 * FieldRoom + 1;
constexpr size_t FlushAt = 1 << 16;

constexpr uint64_t PowersOfTen[] = {1, 10, 100, 1000, 10000};

// value with 1 to 4 decimals as "%.Nf" prints it, rounded half to even on
// the double's exact value, a zero unsigned; null for what it leaves to
// to_chars (magnitudes of 2^40 and more, infinities, NaN). The double's
// significand times 5^N stays below 2^63, so the scaling is exact and only
// the shift by its binary exponent rounds; that keeps the bytes of the
// general conversion at a tenth of its cost.
char* ShortFixed(char* out, double value, int decimals) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased >= 1023 + 40) {
        return nullptr;
    }
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (biased != 0 ? uint64_t{1} << 52 : 0);
    const int exponent = (biased != 0 ? biased : 1) - 1075 + decimals;
    const uint64_t scaled = significand * (PowersOfTen[decimals] >> decimals);
    uint64_t units = 0;
    if (exponent >= 0) {
        units = scaled << exponent;
    } else if (exponent > -64) {
        const int shift = -exponent;
        units = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        units += rest > half || (rest == half && (units & 1) != 0) ? 1 : 0;
    }
    if ((bits >> 63) != 0 && units != 0) {
        *out++ = '-';
    }
    out = std::to_chars(out, out + FieldRoom, units / PowersOfTen[decimals]).ptr;
    *out++ = '.';
    uint64_t fraction = units % PowersOfTen[decimals];
    for (int k = decimals - 1; k >= 0; --k) {
        out[k] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + decimals;
}

// Each field as printf's "%.Nf", "%g" and "%d" print it (to_chars with a
// precision is specified so), without printf's reading of a format per row.
struct RowText {
    char* cursor;

    RowText& Fixed(double value, int decimals) {
        if (char* end = ShortFixed(cursor, value, decimals)) {
            cursor = end;
            *cursor++ = ',';
            return *this;
        }
        return Field(std::to_chars(cursor, cursor + FieldRoom, value, std::chars_format::fixed, decimals));
    }
    RowText& General(double value) { return Field(std::to_chars(cursor, cursor + FieldRoom, value, std::chars_format::general, 6)); }
    RowText& Whole(int value) { return Field(std::to_chars(cursor, cursor + FieldRoom, value)); }
    // A value that prints as nothing but zeros prints unsigned: "-0.0000"
    // would say the flight was on one side of zero when it was on neither.
    RowText& Field(std::to_chars_result written) {
        if (*cursor == '-' && std::all_of(cursor + 1, written.ptr, [](char c) { return c == '0' || c == '.'; })) {
            written.ptr = std::copy(cursor + 1, written.ptr, cursor);
        }
        cursor = written.ptr;
        *cursor++ = ',';
        return *this;
    }
    RowText& Text(const std::string& value) {
        cursor = std::copy(value.begin(), value.end(), cursor);
        *cursor++ = ',';
        return *this;
    }
};

// Writes the row at out and returns where it ends.
char* WriteRow(char* out, const FlightSample& s) {
    RowText row{out};
    row.Fixed(s.time, 4).Fixed(s.pitch, 4).Fixed(s.bank, 4).Fixed(s.heading, 4);
    row.General(s.pitchSetpoint).General(s.bankSetpoint).Fixed(s.heldHeading, 4);
    row.Whole(s.commands.heading).Whole(s.commands.pitch).Whole(s.commands.bank);
    row.Fixed(s.surfaces.elevator, 4).Fixed(s.surfaces.aileron, 4).Fixed(s.surfaces.rudder, 4);
    row.Fixed(s.altitude, 2).Fixed(s.airspeed, 3).Whole(s.engaged ? 1 : 0).General(s.vacuum);
    row.Fixed(s.alpha, 4).Fixed(s.beta, 4).Fixed(s.rollRate, 4).Fixed(s.pitchRate, 4).Fixed(s.yawRate, 4);
    row.Fixed(s.verticalSpeed, 1).Whole(s.injected.heading).Whole(s.injected.pitch).Whole(s.injected.bank);
    row.Text(s.events);
    row.cursor[-1] = '\n';
    return row.cursor;
}

}  // namespace

bool WriteFlightCsv(const FlightRecord& record, WholeFile& file, std::string* error) {
    std::FILE* out = file.Stream();
    std::fputs(Header, out);
    std::vector<char> text(FlushAt + RowRoom);
    char* end = text.data();
    for (const FlightSample& sample : record.samples) {
        size_t used = static_cast<size_t>(end - text.data());
        if (text.size() - used < RowRoom + sample.events.size()) {
            text.resize(used + RowRoom + sample.events.size());
            end = text.data() + used;
        }
        end = WriteRow(end, sample);
        if (end - text.data() >= static_cast<ptrdiff_t>(FlushAt)) {
            std::fwrite(text.data(), 1, static_cast<size_t>(end - text.data()), out);
            end = text.data();
        }
    }
    std::fwrite(text.data(), 1, static_cast<size_t>(end - text.data()), out);
    return file.Commit(error);
}

}  // namespace loop
