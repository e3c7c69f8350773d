#pragma once

// Degrees brought into [0, 360), growing clockwise from north: 360 gives 0,
// -1 gives 359. The host's one heading wrap; NaN and the infinities stay NaN.
double CompassHeading(double degrees);

// The turn from one compass heading to another the short way, in [-180, 180).
double HeadingTurn(double from, double to);
