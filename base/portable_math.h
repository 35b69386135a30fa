// The sine, cosine, arc tangent and arc cosine the simulation uses, computed
// here instead of by each system's maths library, which is free to give
// other bits on another system or processor. Each is worked out in
// double-double arithmetic (about 106 bits) from the series of the function
// after an exact reduction of its argument, using only additions,
// multiplications, divisions and square roots, whose results IEEE 754 fixes
// to the bit, in a fixed order, and rounded once at the end: the result is
// the correctly rounded value but for arguments closer to a halfway case
// than about 2^-100 (none is known among doubles). The same bits on every
// system, as long as the code is compiled without contraction of a * b + c
// and without fast-math (the build sees to that).
//
// The special values follow the C library: NaN for NaN and for infinite
// sines and cosines; the signs of zeros and the quadrants of atan2 as C99
// gives them; NaN for acos outside [-1, 1].
#pragma once

namespace portable_math {

double Sin(double x);
double Cos(double x);
// The angle of (x, y) from the positive x axis, in [-pi, pi].
double Atan2(double y, double x);
// In [0, pi].
double Acos(double x);

}  // namespace portable_math
