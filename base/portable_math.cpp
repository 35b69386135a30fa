#include "base/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace portable_math {
namespace {

// A double-double: the unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct TDD {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b exactly, as a double and its rounding error (Knuth).
TDD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same for |a| >= |b| (Dekker).
TDD QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as two halves of 26 bits each (Veltkamp); |a| below 2^995.
void Split(double a, double& high, double& low) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    high = c - (c - a);
    low = a - high;
}

// a * b exactly (Dekker), without a fused multiply-add.
TDD TwoProduct(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

TDD Add(const TDD& a, const TDD& b) {
    TDD s = TwoSum(a.hi, b.hi);
    const TDD t = TwoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = QuickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return QuickTwoSum(s.hi, s.lo);
}

TDD Negate(const TDD& a) { return {-a.hi, -a.lo}; }
TDD Sub(const TDD& a, const TDD& b) { return Add(a, Negate(b)); }

TDD Mul(const TDD& a, const TDD& b) {
    TDD p = TwoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return QuickTwoSum(p.hi, p.lo);
}

TDD Div(const TDD& a, const TDD& b) {
    const double q1 = a.hi / b.hi;
    const TDD r = Sub(a, Mul({q1, 0.0}, b));
    const double q2 = r.hi / b.hi;
    const TDD r2 = Sub(r, Mul({q2, 0.0}, b));
    const double q3 = r2.hi / b.hi;
    const TDD q = QuickTwoSum(q1, q2);
    return Add(q, {q3, 0.0});
}

TDD Sqrt(const TDD& a) {
    if (a.hi <= 0.0) return {0.0, 0.0};
    const double s = std::sqrt(a.hi);
    const TDD e = Sub(a, TwoProduct(s, s));
    return QuickTwoSum(s, e.hi / (2.0 * s));
}

// Horner's rule in double-double: c[0] + z (c[1] + z (c[2] + ...)).
template <size_t N>
TDD Polynomial(const TDD (&c)[N], const TDD& z) {
    TDD p = c[N - 1];
    for (size_t i = N - 1; i-- > 0;) p = Add(Mul(p, z), c[i]);
    return p;
}

// ---- constants (computed exactly and rounded to double-doubles) -----------

constexpr TDD kPiOver2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr TDD kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in parts of 33, 33, 33 and 53 bits: n times each of the first three
// is exact for n below 2^20.
constexpr double kPiOver2Parts[4] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e000000p-69,
                                     0x1.b839a252049c1p-104};
// Below this, n * pi / 2 is taken off in those parts; above, by the bits of 2 / pi.
constexpr double kCodyWaiteLimit = 1647099.0;  // about 2^20 * pi / 2

// 2 / pi in 24-bit chunks from its first binary digit after the point.
constexpr uint32_t kTwoOverPiBits[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7,
    0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C,
    0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11,
    0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7,
    0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3};

// sin r = r (1 - r^2/3! + r^4/5! - ...), up to r^27/27!: below 2^-110 of
// the sum for |r| <= 0.8.
constexpr TDD kSinSeries[] = {
    {1.0, 0.0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
};
// cos r = 1 - r^2/2! + r^4/4! - ..., up to r^28/28!.
constexpr TDD kCosSeries[] = {
    {1.0, 0.0},
    {-0.5, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};
// atan u = u (1 - u^2/3 + u^4/5 - ...), up to u^29/29: below 2^-110 of the
// sum for |u| <= 1/16.
constexpr TDD kAtanSeries[] = {
    {1.0, 0.0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {-0x1.2f684bda12f68p-5, -0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
};
// atan(k / 8) for k = 0 to 8.
constexpr TDD kAtanOfEighths[] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// ---- argument reduction ------------------------------------------------------

// |x| = q pi/2 + r with |r| <= pi/4 (a little more at the edges): the
// quadrant q mod 4 and r as a double-double. For finite x >= 0 only.
int ReduceByHalfPi(double x, TDD& r) {
    if (x <= 0x1.921fb54442d18p-1) {
        r = {x, 0.0};
        return 0;
    }
    if (x < kCodyWaiteLimit) {
        const double n = std::floor(x * kTwoOverPi + 0.5);
        // x - n p0 is exact (both lie within a factor of two), so are n p1
        // and n p2; n p3 is taken whole.
        const double t = x - n * kPiOver2Parts[0];
        TDD v = Sub({t, 0.0}, {n * kPiOver2Parts[1], 0.0});
        v = Sub(v, {n * kPiOver2Parts[2], 0.0});
        r = Sub(v, TwoProduct(n, kPiOver2Parts[3]));
        return static_cast<int>(static_cast<int64_t>(n) & 3);
    }
    // x = m 2^e with m a 53-bit whole number; x (2/pi) mod 8 from the bits of
    // 2/pi that give it, in whole-number arithmetic: ten chunks of 24 bits
    // after the ones whose products with m are multiples of 8.
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    const uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    const int e = exponent - 53;
    const int first = e >= 3 ? (e - 3) / 24 : 0;
    constexpr int kChunks = 10;
    // The product m * W, W the chunks as one number, in 32-bit limbs, lowest first.
    uint32_t product[12] = {};
    for (int j = 0; j < kChunks; ++j) {
        // Chunk first + j weighs 2^(24 (kChunks - 1 - j)) in W.
        const uint64_t chunk = kTwoOverPiBits[first + j];
        const int shift = 24 * (kChunks - 1 - j);
        // m * chunk < 2^77: add it at bit `shift` in pieces of 32 bits.
        const unsigned __int128 term = static_cast<unsigned __int128>(m) * chunk;
        unsigned __int128 carry = 0;
        int limb = shift / 32;
        unsigned __int128 piece = term << (shift % 32);
        while ((piece != 0 || carry != 0) && limb < 12) {
            const unsigned __int128 sum = static_cast<unsigned __int128>(product[limb]) +
                                          static_cast<uint32_t>(piece) + carry;
            product[limb] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
            piece >>= 32;
            ++limb;
        }
    }
    // x (2/pi) = m W 2^base with base = e - 24 (first + kChunks): the
    // product's bit -base is the ones' place.
    const int point = -(e - 24 * (first + kChunks));
    const auto bitAt = [&](int bit) -> uint32_t {
        if (bit < 0 || bit >= 32 * 12) return 0;
        return (product[bit / 32] >> (bit % 32)) & 1;
    };
    int quadrant = static_cast<int>(bitAt(point) | bitAt(point + 1) << 1 | bitAt(point + 2) << 2);
    // The fraction's first 128 bits below the point, as a number in [0, 1).
    unsigned __int128 fraction = 0;
    for (int bit = point - 1; bit >= point - 128; --bit) fraction = fraction << 1 | bitAt(bit);
    const uint64_t highBits = static_cast<uint64_t>(fraction >> 64);
    const uint64_t lowBits = static_cast<uint64_t>(fraction);
    // f = high 2^-64 + low 2^-128, summed exactly enough in double-double.
    TDD f = Add(QuickTwoSum(std::ldexp(static_cast<double>(highBits >> 11), -53),
                            std::ldexp(static_cast<double>(highBits & 0x7FF), -64)),
                QuickTwoSum(std::ldexp(static_cast<double>(lowBits >> 11), -117),
                            std::ldexp(static_cast<double>(lowBits & 0x7FF), -128)));
    if (f.hi >= 0.5) {  // the nearest multiple is the next one
        f = Sub(f, {1.0, 0.0});
        ++quadrant;
    }
    r = Mul(f, kPiOver2);
    return quadrant & 3;
}

TDD SinOfReduced(const TDD& r) { return Mul(r, Polynomial(kSinSeries, Mul(r, r))); }
TDD CosOfReduced(const TDD& r) { return Polynomial(kCosSeries, Mul(r, r)); }

// atan t for t in [0, 1]: atan(k/8) + atan((t - k/8) / (1 + t k/8)).
TDD AtanOfUnit(const TDD& t) {
    const int k = static_cast<int>(std::floor(t.hi * 8.0 + 0.5));
    const double c = k / 8.0;
    const TDD u = Div(Sub(t, {c, 0.0}), Add({1.0, 0.0}, Mul(t, {c, 0.0})));
    return Add(kAtanOfEighths[k], Mul(u, Polynomial(kAtanSeries, Mul(u, u))));
}

// The angle of (x, y) for x and y finite, not both zero, y >= 0 given as a
// double-double and x by its sign and size: the quotient of the smaller by
// the larger is taken by its exponents apart, so that no size overflows.
double Atan2OfFinite(const TDD& y, double x, bool negativeY) {
    const TDD ax{std::fabs(x), 0.0};
    const bool steep = y.hi > ax.hi;
    const TDD& small = steep ? ax : y;
    const TDD& large = steep ? y : ax;
    TDD angle;
    if (small.hi == 0.0) {
        angle = {0.0, 0.0};
    } else {
        int smallExponent = 0, largeExponent = 0;
        std::frexp(small.hi, &smallExponent);
        std::frexp(large.hi, &largeExponent);
        const TDD a{std::ldexp(small.hi, -smallExponent), std::ldexp(small.lo, -smallExponent)};
        const TDD b{std::ldexp(large.hi, -largeExponent), std::ldexp(large.lo, -largeExponent)};
        const int apart = smallExponent - largeExponent;
        TDD t = Div(a, b);
        if (apart < -1100) {
            angle = {0.0, 0.0};  // far below the smallest subnormal
        } else if (apart < -120) {
            angle = {std::ldexp(t.hi, apart), 0.0};  // atan t = t to far beyond a double
        } else {
            t = {std::ldexp(t.hi, apart), std::ldexp(t.lo, apart)};
            angle = AtanOfUnit(t);
        }
    }
    if (steep) angle = Sub(kPiOver2, angle);
    if (std::signbit(x)) angle = Sub(kPi, angle);
    const double result = angle.hi + angle.lo;
    return negativeY ? -result : result;
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    const double ax = std::fabs(x);
    if (ax < 0x1p-26) return x;  // sin x = x - x^3/6 rounds to x
    TDD r;
    const int quadrant = ReduceByHalfPi(ax, r);
    TDD v = (quadrant & 1) ? CosOfReduced(r) : SinOfReduced(r);
    if (quadrant & 2) v = Negate(v);
    const double result = v.hi + v.lo;
    return std::signbit(x) ? -result : result;
}

double Cos(double x) {
    if (!std::isfinite(x)) return x - x;
    const double ax = std::fabs(x);
    if (ax < 0x1p-27) return 1.0;  // cos x = 1 - x^2/2 rounds to 1
    TDD r;
    const int quadrant = ReduceByHalfPi(ax, r);
    TDD v = (quadrant & 1) ? SinOfReduced(r) : CosOfReduced(r);
    if (quadrant == 1 || quadrant == 2) v = Negate(v);
    return v.hi + v.lo;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negativeY = std::signbit(y);
    const double quarter = kPiOver2.hi;
    if (std::isinf(y)) {
        const double angle = std::isinf(x) ? (std::signbit(x) ? 0x1.2d97c7f3321d2p+1 : kPiOver2.hi / 2.0) : quarter;
        return negativeY ? -angle : angle;
    }
    if (std::isinf(x)) {
        const double angle = std::signbit(x) ? kPi.hi : 0.0;
        return negativeY ? -angle : angle;
    }
    if (y == 0.0) {
        const double angle = std::signbit(x) ? kPi.hi : 0.0;
        return negativeY ? -angle : angle;
    }
    if (x == 0.0) return negativeY ? -quarter : quarter;
    return Atan2OfFinite({std::fabs(y), 0.0}, x, negativeY);
}

double Acos(double x) {
    if (std::isnan(x)) return x + x;
    if (x > 1.0 || x < -1.0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 1.0) return 0.0;
    if (x == -1.0) return kPi.hi;
    if (x == 0.0) return kPiOver2.hi;
    // acos x = atan2(sqrt(1 - x^2), x), with 1 - x^2 exact in double-double.
    const TDD root = Sqrt(Sub({1.0, 0.0}, TwoProduct(x, x)));
    return Atan2OfFinite(root, x, false);
}

}  // namespace portable_math
