#pragma once

// Degrees to radians as the instrument has always used it: this 13-digit
// constant, not the exact ratio.
inline constexpr double DegreesToRadians = 0.01745329251994;

// How far away the pitch circle is seen, in its radii.
inline constexpr double ViewingDistance = 3.5;

// A point at the angle on the unit pitch circle, seen from ViewingDistance.
double PitchProjection(double angle);
