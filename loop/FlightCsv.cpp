#include "loop/FlightCsv.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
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

// Each field as printf's "%.Nf", "%g" and "%d" print it (to_chars with a
// precision is specified so), without printf's reading of a format per row.
struct RowText {
    char* cursor;

    RowText& Fixed(double value, int decimals) {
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
