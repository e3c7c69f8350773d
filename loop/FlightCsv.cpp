#include "loop/FlightCsv.h"

#include <cstdio>

#include "host/WholeFile.h"

namespace flight {

namespace {

constexpr const char* Header =
    "time,pitch,bank,heading,pitchSetpoint,bankSetpoint,heldHeading,headingCommand,pitchCommand,bankCommand,"
    "elevator,aileron,rudder,altitude,airspeed,engaged,vacuum\n";

void WriteRow(std::FILE* file, const FlightSample& s) {
    std::fprintf(file, "%.4f,%.4f,%.4f,%.4f,%g,%g,%.4f,%d,%d,%d,%.4f,%.4f,%.4f,%.2f,%.3f,%d,%g\n", s.time, s.pitch,
                 s.bank, s.heading, s.pitchSetpoint, s.bankSetpoint, s.heldHeading, s.commands.heading,
                 s.commands.pitch, s.commands.bank, s.surfaces.elevator, s.surfaces.aileron, s.surfaces.rudder,
                 s.altitude, s.airspeed, s.engaged ? 1 : 0, s.vacuum);
}

}  // namespace

bool WriteFlightCsv(const FlightRecord& record, WholeFile& file, std::string* error) {
    std::fputs(Header, file.Stream());
    for (const FlightSample& sample : record.samples) {
        WriteRow(file.Stream(), sample);
    }
    return file.Commit(error);
}

}  // namespace flight
