#include "autopilot/PitchProjection.h"

#include "frame/IeeeDouble.h"
#include "frame/Trigonometry.h"

double PitchProjection(double angle) {
    const double radians = (IeeeDouble(angle) * DegreesToRadians).value;
    return (ViewingDistance * IeeeDouble(Sine(radians)) / (IeeeDouble(Cosine(radians)) + ViewingDistance))
        .value;
}
