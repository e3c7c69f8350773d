#include "autopilot/PitchProjection.h"

#include "frame/Trigonometry.h"

// A point at the angle on a unit circle, seen from 3.5 radii away.
double PitchProjection(double angle) {
    const double radians = angle * DegreesToRadians;
    return 3.5 * Sine(radians) / (Cosine(radians) + 3.5);
}
