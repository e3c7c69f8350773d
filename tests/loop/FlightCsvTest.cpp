#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "loop/FlightCsv.h"

namespace {

// A field that printf wrote as a signed zero ("-0.0000", "-0"), unsigned.
std::string UnsignedZeros(const std::string& row) {
    std::string out;
    size_t start = 0;
    while (start <= row.size()) {
        size_t end = row.find(',', start);
        end = end == std::string::npos ? row.size() : end;
        std::string field = row.substr(start, end - start);
        if (field.size() > 1 && field[0] == '-' && field.find_first_not_of("0.", 1) == std::string::npos) {
            field.erase(0, 1);
        }
        out += field + (end < row.size() ? "," : "");
        start = end + 1;
    }
    return out;
}

// The row as the writer printed it with fprintf before it was rewritten for
// speed, but for zeros, which it writes unsigned: files written since must
// be the same to the byte.
std::string PrintedRow(const loop::FlightSample& s) {
    char row[8192];
    std::snprintf(row, sizeof row, "%.4f,%.4f,%.4f,%.4f,%g,%g,%.4f,%d,%d,%d,%.4f,%.4f,%.4f,%.2f,%.3f,%d,%g",
                  s.time, s.pitch, s.bank, s.heading, s.pitchSetpoint, s.bankSetpoint, s.heldHeading,
                  s.commands.heading, s.commands.pitch, s.commands.bank, s.surfaces.elevator, s.surfaces.aileron,
                  s.surfaces.rudder, s.altitude, s.airspeed, s.engaged ? 1 : 0, s.vacuum);
    std::string text = row;
    std::snprintf(row, sizeof row, ",%.4f,%.4f,%.4f,%.4f,%.4f,%.1f,%d,%d,%d,", s.alpha, s.beta, s.rollRate,
                  s.pitchRate, s.yawRate, s.verticalSpeed, s.injected.heading, s.injected.pitch, s.injected.bank);
    return UnsignedZeros(text + row) + s.events + "\n";
}

loop::FlightSample Sample(double value, int32_t command, bool engaged) {
    loop::FlightSample s;
    s.time = s.pitch = s.bank = s.heading = value;
    s.pitchSetpoint = s.bankSetpoint = s.heldHeading = value;
    s.commands = {.heading = command, .pitch = static_cast<int32_t>(0u - static_cast<uint32_t>(command)), .bank = command / 3};
    s.surfaces = {.elevator = value, .aileron = -value, .rudder = value / 7};
    s.altitude = s.airspeed = s.vacuum = value;
    s.engaged = engaged;
    s.alpha = s.beta = s.rollRate = s.pitchRate = s.yawRate = s.verticalSpeed = -value;
    s.injected = {.heading = command / 5, .pitch = command, .bank = command / 2};
    return s;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Halfway cases, both zeros, values %g prints in exponent form, the widest
// double, and what a diverging flight could print: every field as printf did;
// events text of any length.
TEST(FlightCsv, WritesEveryRowAsPrintfDid) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,     -0.0,    1.0 / 3,  -2.5,    0.00005, 0.00015, -0.00005, 123.45678,
                             5.2,     1e-7,    1234567.0, 9.87654321e12, -1e300, std::numeric_limits<double>::max(),
                             Infinity, -Infinity, std::nan(""), -std::nan(""), 359.99995, 1e21,
                             // Exact ties at two, three and four decimals, and either side of 2^40.
                             0.125, 0.375, 17.0625, 1.03125, -1.03125, 1099511627775.96875, 1099511627776.03125,
                             std::numeric_limits<double>::denorm_min()};
    const int32_t commands[] = {0, 1, -1, 7, 12345, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()};
    loop::FlightRecord record;
    std::string expected =
        "time,pitch,bank,heading,pitchSetpoint,bankSetpoint,heldHeading,headingCommand,pitchCommand,bankCommand,"
        "elevator,aileron,rudder,altitude,airspeed,engaged,vacuum,"
        "alpha,beta,rollRate,pitchRate,yawRate,verticalSpeed,headingInjected,pitchInjected,bankInjected,events\n";
    for (size_t i = 0; i < std::size(values); ++i) {
        const loop::FlightSample sample = Sample(values[i], commands[i % std::size(commands)], i % 2 == 1);
        record.samples.push_back(sample);
        expected += PrintedRow(sample);
    }
    // Enough rows to pass the writer's flushes of its buffer.
    for (int i = 0; i < 3000; ++i) {
        loop::FlightSample sample = Sample(i / 120.0 - 7.77, i * 3 - 4000, i % 5 == 0);
        // Events of every length, one longer than the writer's buffer.
        sample.events = i == 1500 ? std::string(200000, 'e') : std::string(static_cast<size_t>(i % 4), 'x');
        record.samples.push_back(sample);
        expected += PrintedRow(sample);
    }
    // Numbers of every size from 1e-14 to 2^48, drawn with a fixed seed.
    std::mt19937_64 draw(25);
    for (int i = 0; i < 2000; ++i) {
        const double magnitude = std::ldexp(static_cast<double>(draw() >> 11), static_cast<int>(draw() % 96) - 100);
        const loop::FlightSample sample = Sample(i % 2 == 0 ? magnitude : -magnitude, i, false);
        record.samples.push_back(sample);
        expected += PrintedRow(sample);
    }
    const std::string path = ::testing::TempDir() + "flight-csv-rows.csv";
    std::string error;
    WholeFile file(path);
    ASSERT_TRUE(file.Open(&error)) << error;
    ASSERT_TRUE(loop::WriteFlightCsv(record, file, &error)) << error;
    const std::string written = ReadAll(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the first difference is at byte "
                                     << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                            written.begin();
}

// A figure just below zero rounds to a zero, which has no side.
TEST(FlightCsv, WritesNoNegativeZero) {
    loop::FlightRecord record;
    record.samples.push_back(Sample(-0.00004, 0, false));
    record.samples.push_back(Sample(-0.0, 0, false));
    const std::string path = ::testing::TempDir() + "flight-csv-zeros.csv";
    std::string error;
    WholeFile file(path);
    ASSERT_TRUE(file.Open(&error)) << error;
    ASSERT_TRUE(loop::WriteFlightCsv(record, file, &error)) << error;
    const std::string written = ReadAll(path);
    EXPECT_NE(written.find("\n0.0000,0.0000,0.0000,0.0000,-4e-05,-4e-05,0.0000,0,0,0,0.0000,0.0000,0.0000,0.00,0.000,0,"
                           "-4e-05,0.0000,"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\n0.0000,0.0000,0.0000,0.0000,0,0,0.0000,0,0,0,0.0000,0.0000,0.0000,0.00,0.000,0,0,0.0000,"),
              std::string::npos)
        << written;
}

TEST(FlightCsv, RefusesAPathItCannotWriteBeforeTheFlight) {
    std::string error;
    WholeFile file("/nonexistent-folder/flight.csv");
    EXPECT_FALSE(file.Open(&error));
    EXPECT_NE(error.find("/nonexistent-folder/flight.csv"), std::string::npos) << error;
}

}  // namespace
