#pragma once

// Sine and cosine of an angle in radians, computed by our own code in plain
// double arithmetic, so that the shipped DLL and the native build round every
// step alike: the C libraries of the two targets differ (mingw's uses the x87
// unit) and could disagree in the last bit. Accurate to within one unit in
// the last place; NaN and infinities give NaN.
double Sine(double x);
double Cosine(double x);
