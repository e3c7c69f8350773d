#pragma once

#include <string>

#include "loop/FlightRecord.h"

namespace flight {

// The flight as CSV, one row a model step, with a header row naming the
// columns (flight/README.md lists them with their units). False with the
// reason if the file cannot be written.
bool WriteFlightCsv(const FlightRecord& record, const std::string& path, std::string* error);

}  // namespace flight
