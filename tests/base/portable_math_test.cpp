// The simulation's own sine, cosine, arc tangent and arc cosine: correctly
// rounded on a table of awkward arguments whose exact values were worked out
// with whole-number arithmetic to far beyond a double (near multiples of
// pi/2, huge, tiny and subnormal, negative zero, infinities, NaN), and set
// beside the system's maths library on many more, reporting the worst
// difference in units in the last place.
#include "base/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One row of the table: Evaluate picks the function by name and passes it a and b. The values are
// hexadecimal floats, so each names one double exactly and no decimal conversion can shift it by a
// unit. Take the argument 0x1.921fb54442d18p+0, the double nearest pi/2: it falls short of pi/2 by
// about 0x1.1a62633145c07p-54, and that shortfall is the whole expected cosine. An argument
// reduction that knew pi/2 only to a double's precision would get zero there.
struct TCase {
    const char* function;
    // For Atan2 this is y, its first argument. The other functions take only this one, and their
    // rows hold 0.0 in b.
    double a;
    double b;  // atan2's x
    // Met exactly or not at all, with no tolerance. An angle too small for a double is expected as
    // zero: in the Atan2 row with y near 2^-997 and x near 2^996 the quotient is about 2^-1993,
    // far below the smallest subnormal, 2^-1074.
    double expected;
};

// The correctly rounded values.
const TCase kCases[] = {
    {"Sin", 0x1.921fb54442d18p+0, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.921fb54442d18p+0, 0.0, 0x1.1a62633145c07p-54},
    {"Sin", 0x1.921fb54442d17p+0, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.921fb54442d17p+0, 0.0, 0x1.469898cc51702p-52},
    {"Sin", 0x1.921fb54442d19p+0, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.921fb54442d19p+0, 0.0, -0x1.72cece675d1fdp-53},
    {"Sin", 0x1.921fb54442d18p+1, 0.0, 0x1.1a62633145c07p-53},
    {"Cos", 0x1.921fb54442d18p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d17p+1, 0.0, 0x1.469898cc51702p-51},
    {"Cos", 0x1.921fb54442d17p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d19p+1, 0.0, -0x1.72cece675d1fdp-52},
    {"Cos", 0x1.921fb54442d19p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d2p+2, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.2d97c7f3321d2p+2, 0.0, -0x1.a79394c9e8a0ap-53},
    {"Sin", 0x1.2d97c7f3321d1p+2, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.2d97c7f3321d1p+2, 0.0, -0x1.34f272993d141p-50},
    {"Sin", 0x1.2d97c7f3321d3p+2, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.2d97c7f3321d3p+2, 0.0, 0x1.961b1acd85d7dp-51},
    {"Sin", 0x1.921fb54442d18p+2, 0.0, -0x1.1a62633145c07p-52},
    {"Cos", 0x1.921fb54442d18p+2, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d17p+2, 0.0, -0x1.469898cc51702p-50},
    {"Cos", 0x1.921fb54442d17p+2, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d19p+2, 0.0, 0x1.72cece675d1fdp-51},
    {"Cos", 0x1.921fb54442d19p+2, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.f6a7a2955385ep+2, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.f6a7a2955385ep+2, 0.0, 0x1.60fafbfd97309p-52},
    {"Sin", 0x1.f6a7a2955385dp+2, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.f6a7a2955385dp+2, 0.0, 0x1.583ebeff65cc2p-50},
    {"Sin", 0x1.f6a7a2955385fp+2, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.f6a7a2955385fp+2, 0.0, -0x1.4f8282013467cp-51},
    {"Sin", 0x1.2d97c7f3321d2p+3, 0.0, 0x1.a79394c9e8a0ap-52},
    {"Cos", 0x1.2d97c7f3321d2p+3, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d1p+3, 0.0, 0x1.34f272993d141p-49},
    {"Cos", 0x1.2d97c7f3321d1p+3, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d3p+3, 0.0, -0x1.961b1acd85d7dp-50},
    {"Cos", 0x1.2d97c7f3321d3p+3, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.5fdbbe9bba775p+3, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.5fdbbe9bba775p+3, 0.0, -0x1.ee2c2d963a10cp-52},
    {"Sin", 0x1.5fdbbe9bba774p+3, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.5fdbbe9bba774p+3, 0.0, -0x1.3dc585b2c7422p-49},
    {"Sin", 0x1.5fdbbe9bba776p+3, 0.0, -0x1.0000000000000p+0},
    {"Cos", 0x1.5fdbbe9bba776p+3, 0.0, 0x1.8474f49a717bdp-50},
    {"Sin", 0x1.921fb54442d18p+3, 0.0, -0x1.1a62633145c07p-51},
    {"Cos", 0x1.921fb54442d18p+3, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d17p+3, 0.0, -0x1.469898cc51702p-49},
    {"Cos", 0x1.921fb54442d17p+3, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d19p+3, 0.0, 0x1.72cece675d1fdp-50},
    {"Cos", 0x1.921fb54442d19p+3, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.3a28c59d5433bp+7, 0.0, 0x1.1b19140c0c0d5p-50},
    {"Cos", 0x1.3a28c59d5433bp+7, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.3a28c59d5433ap+7, 0.0, -0x1.ee4e6ebf3f3f3p-46},
    {"Cos", 0x1.3a28c59d5433ap+7, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.3a28c59d5433cp+7, 0.0, 0x1.08d8c8a060607p-45},
    {"Cos", 0x1.3a28c59d5433cp+7, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.88b2f704a940ap+10, 0.0, 0x1.2c3beb21e1e21p-44},
    {"Cos", 0x1.88b2f704a940ap+10, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.88b2f704a9409p+10, 0.0, -0x1.69e20a6f0f0efp-43},
    {"Cos", 0x1.88b2f704a9409p+10, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.88b2f704a940bp+10, 0.0, 0x1.4b0efac878788p-42},
    {"Cos", 0x1.88b2f704a940bp+10, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.2efdec30a2e8ap+14, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.2efdec30a2e8ap+14, 0.0, 0x1.7a454a054c327p-40},
    {"Sin", 0x1.2efdec30a2e89p+14, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.2efdec30a2e89p+14, 0.0, 0x1.5e915281530cap-38},
    {"Sin", 0x1.2efdec30a2e8bp+14, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.2efdec30a2e8bp+14, 0.0, -0x1.42dd5afd59e6cp-39},
    {"Sin", 0x1.921fb54442d18p+19, 0.0, -0x1.1a62633145c07p-35},
    {"Cos", 0x1.921fb54442d18p+19, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d17p+19, 0.0, -0x1.469898cc51702p-33},
    {"Cos", 0x1.921fb54442d17p+19, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d19p+19, 0.0, 0x1.72cece675d1fdp-34},
    {"Cos", 0x1.921fb54442d19p+19, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d2p+22, 0.0, -0x1.a79394c9e8a0ap-33},
    {"Cos", 0x1.2d97c7f3321d2p+22, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d1p+22, 0.0, -0x1.34f272993d141p-30},
    {"Cos", 0x1.2d97c7f3321d1p+22, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.2d97c7f3321d3p+22, 0.0, 0x1.961b1acd85d7dp-31},
    {"Cos", 0x1.2d97c7f3321d3p+22, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d18p+25, 0.0, -0x1.1a62633145c07p-29},
    {"Cos", 0x1.921fb54442d18p+25, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d17p+25, 0.0, -0x1.469898cc51702p-27},
    {"Cos", 0x1.921fb54442d17p+25, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d19p+25, 0.0, 0x1.72cece675d1fdp-28},
    {"Cos", 0x1.921fb54442d19p+25, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.921fb54442d18p+40, 0.0, -0x1.1a62632db1824p-14},
    {"Cos", 0x1.921fb54442d18p+40, 0.0, 0x1.ffffffec88318p-1},
    {"Sin", 0x1.921fb54442d17p+40, 0.0, -0x1.46989873b9824p-12},
    {"Cos", 0x1.921fb54442d17p+40, 0.0, 0x1.fffffe5f57002p-1},
    {"Sin", 0x1.921fb54442d19p+40, 0.0, 0x1.72cece46f2b3dp-13},
    {"Cos", 0x1.921fb54442d19p+40, 0.0, 0x1.ffffff79b9632p-1},
    {"Sin", 0x1.0000000000000p-1, 0.0, 0x1.eaee8744b05f0p-2},
    {"Cos", 0x1.0000000000000p-1, 0.0, 0x1.c1528065b7d50p-1},
    {"Sin", 0x1.0000000000000p+0, 0.0, 0x1.aed548f090ceep-1},
    {"Cos", 0x1.0000000000000p+0, 0.0, 0x1.14a280fb5068cp-1},
    {"Sin", 0x1.0000000000000p+1, 0.0, 0x1.d18f6ead1b446p-1},
    {"Cos", 0x1.0000000000000p+1, 0.0, -0x1.aa22657537205p-2},
    {"Sin", 0x1.921fb54442d15p-1, 0.0, 0x1.6a09e667f3bcap-1},
    {"Cos", 0x1.921fb54442d15p-1, 0.0, 0x1.6a09e667f3bcfp-1},
    {"Sin", 0x1.921fb54442d11p+1, 0.0, 0x1.d1a62633145c0p-49},
    {"Cos", 0x1.921fb54442d11p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", 0x1.4000000000000p+3, 0.0, -0x1.1689ef5f34f52p-1},
    {"Cos", 0x1.4000000000000p+3, 0.0, -0x1.ad9ac890c6b1fp-1},
    {"Sin", 0x1.9000000000000p+6, 0.0, -0x1.03425b78c4db8p-1},
    {"Cos", 0x1.9000000000000p+6, 0.0, 0x1.b981dbf665fdfp-1},
    {"Sin", 0x1.86a0000000000p+16, 0.0, 0x1.24daa9c527e96p-5},
    {"Cos", 0x1.86a0000000000p+16, 0.0, -0x1.ffac3841b3da7p-1},
    {"Sin", 0x1.2a05f20000000p+33, 0.0, -0x1.f334c7896a4e3p-2},
    {"Cos", 0x1.2a05f20000000p+33, 0.0, 0x1.bf098901c931ap-1},
    {"Sin", 0x1.0f0cf064dd592p+73, 0.0, -0x1.b453ab76bf397p-1},
    {"Cos", 0x1.0f0cf064dd592p+73, 0.0, 0x1.0be2cef01c8f4p-1},
    {"Sin", 0x1.249ad2594c37dp+332, 0.0, -0x1.85c5e5b929359p-2},
    {"Cos", 0x1.249ad2594c37dp+332, 0.0, 0x1.d9757496841f5p-1},
    {"Sin", 0x1.7e43c8800759cp+996, 0.0, -0x1.a2c16b010e385p-1},
    {"Cos", 0x1.7e43c8800759cp+996, 0.0, -0x1.2699022adc4c1p-1},
    {"Sin", 0x1.fffffffffffffp+1023, 0.0, 0x1.452fc98b34e97p-8},
    {"Cos", 0x1.fffffffffffffp+1023, 0.0, -0x1.fffe62ecfab75p-1},
    {"Sin", 0x1.6ac5b262ca1ffp+849, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.6ac5b262ca1ffp+849, 0.0, -0x1.14ae72e6ba22fp-61},
    {"Sin", 0x1.6ac5b262ca1ffp+849, 0.0, 0x1.0000000000000p+0},
    {"Cos", 0x1.6ac5b262ca1ffp+849, 0.0, -0x1.14ae72e6ba22fp-61},
    {"Sin", 0x1.0000000000000p-26, 0.0, 0x1.0000000000000p-26},
    {"Cos", 0x1.0000000000000p-26, 0.0, 0x1.fffffffffffffp-1},
    {"Sin", 0x1.0000000000000p-27, 0.0, 0x1.0000000000000p-27},
    {"Cos", 0x1.0000000000000p-27, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.56e1fc2f8f359p-997, 0.0, 0x1.56e1fc2f8f359p-997},
    {"Cos", 0x1.56e1fc2f8f359p-997, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x0.0000000000001p-1022, 0.0, 0x0.0000000000001p-1022},
    {"Cos", 0x0.0000000000001p-1022, 0.0, 0x1.0000000000000p+0},
    {"Sin", 0x1.2b4c23b119960p-1, 0.0, 0x1.1a8a5d7e1f0f9p-1},
    {"Cos", 0x1.2b4c23b119960p-1, 0.0, 0x1.aafbc3cc38dbap-1},
    {"Sin", -0x1.921fb54442d18p+0, 0.0, -0x1.0000000000000p+0},
    {"Cos", -0x1.921fb54442d18p+0, 0.0, 0x1.1a62633145c07p-54},
    {"Sin", -0x1.921fb54442d17p+0, 0.0, -0x1.0000000000000p+0},
    {"Cos", -0x1.921fb54442d17p+0, 0.0, 0x1.469898cc51702p-52},
    {"Sin", -0x1.921fb54442d19p+0, 0.0, -0x1.0000000000000p+0},
    {"Cos", -0x1.921fb54442d19p+0, 0.0, -0x1.72cece675d1fdp-53},
    {"Sin", -0x1.921fb54442d18p+1, 0.0, -0x1.1a62633145c07p-53},
    {"Cos", -0x1.921fb54442d18p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", -0x1.921fb54442d17p+1, 0.0, -0x1.469898cc51702p-51},
    {"Cos", -0x1.921fb54442d17p+1, 0.0, -0x1.0000000000000p+0},
    {"Sin", -0x1.921fb54442d19p+1, 0.0, 0x1.72cece675d1fdp-52},
    {"Cos", -0x1.921fb54442d19p+1, 0.0, -0x1.0000000000000p+0},
    {"Atan2", 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.921fb54442d18p-1},
    {"Atan2", 0x1.0000000000000p+0, -0x1.0000000000000p+0, 0x1.2d97c7f3321d2p+1},
    {"Atan2", -0x1.0000000000000p+0, -0x1.0000000000000p+0, -0x1.2d97c7f3321d2p+1},
    {"Atan2", 0x1.56e1fc2f8f359p-997, 0x1.7e43c8800759cp+996, 0x0.0p+0},
    {"Atan2", 0x1.7e43c8800759cp+996, 0x1.56e1fc2f8f359p-997, 0x1.921fb54442d18p+0},
    {"Atan2", 0x1.8000000000000p+1, -0x1.0000000000000p+2, 0x1.3fc176b7a8560p+1},
    {"Atan2", -0x1.0000000000000p+1, 0x1.b7cdfd9d7bdbbp-34, -0x1.921fb5440bd7cp+0},
    {"Atan2", 0x1.593d307afb27ep+1, 0x1.0446011fd76a8p+0, 0x1.35d78838e7017p+0},
    {"Atan2", 0x0.0000000000001p-1022, 0x1.0000000000000p+0, 0x0.0000000000001p-1022},
    {"Atan2", 0x1.0000000000000p+0, 0x0.0000000000001p-1022, 0x1.921fb54442d18p+0},
    {"Atan2", 0x1.999999999999ap-4, 0x1.3333333333333p-2, 0x1.4978fa3269ee2p-2},
    {"Atan2", -0x1.e000000000000p+2, 0x1.2000000000000p+1, -0x1.4782cbabc8157p+0},
    {"Atan2", 0x1.b7cdfd9d7bdbbp-34, -0x1.0000000000000p+0, 0x1.921fb5440bd7cp+1},
    {"Acos", 0x1.0000000000000p-1, 0.0, 0x1.0c152382d7366p+0},
    {"Acos", -0x1.0000000000000p-1, 0.0, 0x1.0c152382d7366p+1},
    {"Acos", 0x1.999999999999ap-4, 0.0, 0x1.787b22ce3f590p+0},
    {"Acos", 0x1.ffffde7210be9p-1, 0.0, 0x1.72ba46065af16p-10},
    {"Acos", 0x1.ffffffffffffep-1, 0.0, 0x1.6a09e667f3bcdp-26},
    {"Acos", -0x1.ffffffffffffep-1, 0.0, 0x1.921fb5170194bp+1},
    {"Acos", 0x1.70ef54646d497p-57, 0.0, 0x1.921fb54442d18p+0},
    {"Acos", 0x1.0000000000000p-30, 0.0, 0x1.921fb54042d18p+0},
    {"Acos", -0x1.ccccccccccccdp-1, 0.0, 0x1.586476251e745p+1},
    {"Acos", -0x1.d9234822d41c8p-1, 0.0, 0x1.5fee678aa8e39p+1},
    {"Acos", 0x1.6a09e667f3bcdp-1, 0.0, 0x1.921fb54442d18p-1},
};

// The name arrives as a std::string so that == compares characters; two const char pointers would
// compare addresses. Every name other than the three tested here ends at Acos, so a new function
// needs its own branch above the last return.
double Evaluate(const std::string& function, double a, double b) {
    if (function == "Sin") return portable_math::Sin(a);
    if (function == "Cos") return portable_math::Cos(a);
    if (function == "Atan2") return portable_math::Atan2(a, b);
    return portable_math::Acos(a);
}

// Doubles in the order of their bits, so that neighbours differ by one.
int64_t Ordinal(double d) {
    int64_t bits;
    // Copying the bytes reads the bit pattern without the undefined behaviour of a cast between
    // pointer types.
    std::memcpy(&bits, &d, sizeof bits);
    // Positive doubles already sort by their bits read as an integer. For negative ones the
    // integer rises as the value falls, so they are mirrored below zero: -0.0 has the bits
    // INT64_MIN and maps to 0, the same as 0.0, and the negative subnormal nearest zero, INT64_MIN
    // + 1, maps to -1. The subtraction can't overflow, because it is done only when bits is
    // negative.
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
}

// Counts the steps between neighbouring doubles that separate a and b. 1.0 and the next double
// above it are one apart; the two subnormals nearest zero, one on each side, are two apart, since
// both zeros share one place between them.
uint64_t UlpsApart(double a, double b) {
    // NaN has to be dealt with before the ordinals, which would rank it as if it were a number
    // beyond infinity. Two NaNs agree whatever their payloads or signs; a NaN against a number
    // gives the largest count there is, so no other difference can displace it as the worst.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
    const int64_t d = Ordinal(a) - Ordinal(b);
    return static_cast<uint64_t>(d < 0 ? -d : d);
}

// The running tally for one function against the system library. The arguments a and b stay at
// zero until a first difference is seen, so they mean something only when ulps is not zero.
struct TWorst {
    uint64_t ulps = 0;
    double a = 0.0;
    double b = 0.0;
    // Counts differences of any size, even a single unit, whereas ulps keeps only the largest.
    size_t differing = 0;
    size_t count = 0;
    // Takes the two results first and then the arguments that gave them; functions of one argument
    // leave y at its default.
    void Take(double mine, double system, double x, double y = 0.0) {
        ++count;
        const uint64_t apart = UlpsApart(mine, system);
        if (apart != 0) ++differing;
        // Strictly greater, so among equally bad arguments the first one met is the one reported.
        if (apart > ulps) {
            ulps = apart;
            a = x;
            b = y;
        }
    }
};

}  // namespace

// Runs each row of kCases through Evaluate and asks for exactly the tabulated double; no system
// result is compared here.
TEST(PortableMath, AwkwardArgumentsAreCorrectlyRounded) {
    for (const TCase& c : kCases) {
        const double got = Evaluate(c.function, c.a, c.b);
        // A row that expects NaN is satisfied by any NaN, since its sign and payload are not part
        // of the expectation.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.function << "(" << std::hexfloat << c.a << ")";
            continue;
        }
        // Zero units apart means the same value, except that 0.0 and -0.0 count as equal; the
        // signs of zeros are checked with signbit in the next test. Printing in hexfloat shows
        // every bit of a failing value in the notation the table uses.
        EXPECT_EQ(UlpsApart(got, c.expected), 0u) << c.function << "(" << std::hexfloat << c.a << ", " << c.b
                                                  << ") = " << got << ", not " << c.expected;
    }
}

// Covers arguments whose results are fixed by convention rather than by rounding: signed zeros,
// infinities, NaN and the ends of the arc cosine's domain. An == comparison treats the two zeros
// as equal, so signbit is used to tell them apart.
TEST(PortableMath, SpecialValuesFollowTheCLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The double nearest pi. Dividing it by 2 or 4 changes only the exponent, so pi / 2 and pi / 4
    // below carry no rounding of their own and can be compared exactly.
    const double pi = 0x1.921fb54442d18p+1;
    EXPECT_TRUE(std::signbit(portable_math::Sin(-0.0)));
    EXPECT_EQ(portable_math::Cos(-0.0), 1.0);
    for (const double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(portable_math::Sin(x))) << x;
        EXPECT_TRUE(std::isnan(portable_math::Cos(x))) << x;
    }
    // The members are in Atan2's order, y before x. The sign of a zero x picks the half-plane: y =
    // 0.0 gives 0.0 for x = 0.0 but pi for x = -0.0, and the sign of y carries over to the angle.
    // Two infinite arguments count as a diagonal, giving pi/4 for the positive pair and -3pi/4,
    // the last literal, for the negative pair.
    struct TQuadrant {
        double y, x, angle;
    } const quadrants[] = {
        {0.0, 0.0, 0.0},     {-0.0, 0.0, -0.0},      {0.0, -0.0, pi},         {-0.0, -0.0, -pi},
        {0.0, -1.0, pi},     {-0.0, -1.0, -pi},      {1.0, 0.0, pi / 2},      {-1.0, -0.0, -pi / 2},
        {1.0, inf, 0.0},     {-1.0, inf, -0.0},      {1.0, -inf, pi},         {-1.0, -inf, -pi},
        {inf, 1.0, pi / 2},  {-inf, -3.0, -pi / 2},  {inf, inf, pi / 4},      {-inf, -inf, -0x1.2d97c7f3321d2p+1},
    };
    for (const TQuadrant& q : quadrants) {
        const double got = portable_math::Atan2(q.y, q.x);
        EXPECT_EQ(got, q.angle) << q.y << ", " << q.x;
        // The check before this one accepts 0.0 in place of -0.0. This one catches the lost sign,
        // as for y = -1.0 and x = inf, where the angle must be -0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(q.angle)) << q.y << ", " << q.x;
    }
    EXPECT_TRUE(std::isnan(portable_math::Atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(portable_math::Atan2(1.0, nan)));
    EXPECT_EQ(portable_math::Acos(1.0), 0.0);
    EXPECT_EQ(portable_math::Acos(-1.0), pi);
    EXPECT_EQ(portable_math::Acos(-0.0), pi / 2);
    // 1.0000000000000002 is the next double above 1.0, so NaN has to begin immediately outside the
    // domain; clamping a slight overshoot back to 1.0 would fail here.
    for (const double x : {1.0000000000000002, -1.5, inf, nan}) EXPECT_TRUE(std::isnan(portable_math::Acos(x))) << x;
}

// Beside the system's library: with glibc the same in all but a few cases
// in a thousand, one unit apart where glibc is not correctly rounded (the
// awkward table shows which is). Elsewhere only reported: the C library
// under Wine, for one, gives far-off sines of huge arguments and misrounds
// one arc cosine in thirteen.
TEST(PortableMath, BesideTheSystemLibrary) {
    // The fixed seed makes a run repeatable. The engine's raw numbers are laid down by the C++
    // standard but the distributions' are not, so another standard library may test different
    // arguments.
    std::mt19937_64 random(20261217);
    std::vector<double> arguments;
    // A little more than one full turn each way, so every quadrant is met with ordinary
    // magnitudes.
    std::uniform_real_distribution<double> play(-8.0, 8.0);
    for (int i = 0; i < 100000; ++i) arguments.push_back(play(random));
    for (int i = 0; i < 50000; ++i) {
        // Random bits spread the arguments evenly over the exponents instead of over the values,
        // so most are either huge or tiny. Patterns whose exponent bits are all ones, about 1 in
        // 2048, are infinities or NaN and are dropped below; the special values have their own
        // test.
        const uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) arguments.push_back(any);
    }
    // Near a multiple of pi/2 either the sine or the cosine almost vanishes, and the reduction
    // cancels most of the argument's bits. The step of 7 is odd, so successive multiples pass
    // through all four quadrants. Starting from -20000 it skips k = 0 and ends at 19998, which
    // makes 5715 multiples.
    for (int k = -20000; k <= 20000; k += 7) {
        const double multiple = k * 0x1.921fb54442d18p+0;
        arguments.push_back(multiple);
        // Adds the neighbouring double on the side of zero, where the tiny result changes greatly
        // although the argument moves by one unit.
        arguments.push_back(std::nextafter(multiple, 0.0));
    }
    // These names hide the C library's global functions for the rest of the test, so the calls
    // below have to stay qualified with std:: or portable_math::.
    TWorst sin, cos, atan2, acos;
    for (const double x : arguments) {
        sin.Take(portable_math::Sin(x), std::sin(x), x);
        cos.Take(portable_math::Cos(x), std::cos(x), x);
    }
    // Keeps the arc cosine's arguments within its domain, so NaN results don't enter the
    // comparison.
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 100000; ++i) {
        // Odd rounds pair two ordinary values; even rounds pick y and x independently from the
        // whole list, so a huge one can meet a tiny one and push the quotient past a double's
        // range. Separate statements for y and x fix the order of the draws, which a single call's
        // argument list would not.
        const double y = i % 2 ? play(random) : arguments[random() % arguments.size()];
        const double x = i % 2 ? play(random) : arguments[random() % arguments.size()];
        atan2.Take(portable_math::Atan2(y, x), std::atan2(y, x), y, x);
        const double c = unit(random);
        acos.Take(portable_math::Acos(c), std::acos(c), c);
    }
    // Spelling out the type of the first pair lets the others be written as plain braces. The
    // pairs hold references, so the tallies are not copied. Under glibc the check at the end
    // limits how many arguments differ, not by how much: with 100000 arc cosines, fewer than 1000
    // may.
    for (const auto& [name, worst] : {std::pair<const char*, TWorst&>{"sin", sin}, {"cos", cos}, {"atan2", atan2},
                                      {"acos", acos}}) {
        // %a prints the worst arguments exactly, so they can be copied into kCases as a new row.
        // The cast is there because the type behind uint64_t varies between platforms while %llu
        // expects one fixed type.
        std::printf("%-5s: %zu of %zu arguments differ from the system's; the worst by %llu ulp, at %a %a\n", name,
                    worst.differing, worst.count, static_cast<unsigned long long>(worst.ulps), worst.a, worst.b);
        // Stores the figure in GoogleTest's report under a key such as sin_worst_ulps, so it is
        // kept even when the test passes.
        RecordProperty(std::string(name) + "_worst_ulps", std::to_string(worst.ulps));
#ifdef __GLIBC__
        // Far apart would mean a fault here, not a rounding there.
        EXPECT_LT(worst.differing, worst.count / 100) << name;
#endif
    }
}
