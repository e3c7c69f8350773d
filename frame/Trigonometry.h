#pragma once

// Sine and cosine of an angle in radians, computed by our own code in plain
// double arithmetic, so that the shipped DLL and the native build round every
// step alike: the C libraries of the two targets differ (mingw's uses the x87
// unit) and could disagree in the last bit. NaN and infinities give NaN.
//
// Within one unit in the last place of the true value for |x| up to 1.6e9
// radians, which covers every angle of a sane instrument. Beyond, x is first
// reduced exactly modulo the double nearest 2 pi; as that double is not 2 pi,
// the result drifts from the true value with the number of turns (by about
// 2e-8 at 1e11 degrees, 3e-5 at 1e12 radians, and past 1e15 radians it is no
// longer the sine of anything near x), the same on every target. Only a host
// value gone wild reaches that range, where one needle position is as good as
// another.
double Sine(double x);
double Cosine(double x);
