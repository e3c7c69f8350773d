#pragma once

// Degrees to radians as the instrument has always used it: this 13-digit
// constant, not the exact ratio.
inline constexpr double DegreesToRadians = 0.01745329251994;

double PitchProjection(double angle);
