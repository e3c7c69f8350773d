#pragma once

#include <string>

#include "host/WholeFile.h"
#include "loop/FlightRecord.h"

namespace loop {

// The flight as CSV, one row a model step, with a header row naming the
// columns (flight/README.md lists them with their units). False with the
// reason if the file cannot be written, the target then left as it was. The
// file is opened before the flight, so that its place is known good.
bool WriteFlightCsv(const FlightRecord& record, WholeFile& file, std::string* error);

}  // namespace loop
