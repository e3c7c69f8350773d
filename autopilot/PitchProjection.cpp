#include "autopilot/PitchProjection.h"

#include "frame/IeeeDouble.h"
#include "frame/Trigonometry.h"

// A point at the angle on a unit circle, seen from 3.5 radii away.
double PitchProjection(double angle) {
    const double radians = (IeeeDouble(angle) * DegreesToRadians).value;
    return (3.5 * IeeeDouble(Sine(radians)) / (IeeeDouble(Cosine(radians)) + 3.5)).value;
}
