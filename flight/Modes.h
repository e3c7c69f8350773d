#pragma once

#include <complex>
#include <numbers>
#include <optional>

#include "flight/Trim.h"

namespace flight {

// One natural mode of the aircraft linearised about a trim.
struct Mode {
    std::complex<double> eigenvalue;  // 1/s

    double NaturalFrequency() const { return std::abs(eigenvalue); }                 // rad/s
    double Damping() const { return -eigenvalue.real() / std::abs(eigenvalue); }     // ratio
    double Period() const { return 2.0 * std::numbers::pi / std::abs(eigenvalue.imag()); }  // s, oscillatory modes
    double TimeConstant() const { return -1.0 / eigenvalue.real(); }                 // s; negative if it diverges
};

// The five modes of a light aircraft: the two oscillations of the plane of
// symmetry (short period, phugoid), the roll subsidence, the Dutch roll and
// the spiral. The longitudinal and lateral sets are told apart by the state
// each moves; within a set, by speed and by being oscillatory.
struct AircraftModes {
    Mode shortPeriod;
    Mode phugoid;
    Mode roll;
    Mode dutchRoll;
    Mode spiral;
};

// Empty if the modes are not of that shape (two oscillations in the plane
// of symmetry; one oscillation and two real roots across it).
std::optional<AircraftModes> ModesAt(const AircraftFigures& aircraft, const Trim& trim);

}  // namespace flight
