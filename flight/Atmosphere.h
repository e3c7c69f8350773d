#pragma once

namespace flight {

// Air density of the standard atmosphere's troposphere (below 36,089 ft),
// in slug/ft^3, at a geopotential altitude in feet.
double StandardDensity(double altitude);

}  // namespace flight
