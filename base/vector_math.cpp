/*
 * Answers geometric queries on the simulation plane from the arguments alone, with no shared
 * state. Angles go through portable_math, and the closest-point and triangle tests rely on
 * Normalized, so its length threshold applies there too.
 */
#include "base/vector_math.h"

#include <algorithm>

#include "base/portable_math.h"

void Normalize(TVec2& a) {
    const double len = std::sqrt(a.x * a.x + a.y * a.y);
    // A vector this short has no reliable direction: it is left as it is.
    if (!(len > kNormalizeEpsilon)) return;
    a.x /= len;
    a.y /= len;
    if (std::fabs(a.x) < kNormalizeEpsilon) a.x = 0.0;
    if (std::fabs(a.y) < kNormalizeEpsilon) a.y = 0.0;
}

TVec2 QuarterTurn(const TVec2& a, int code) {
    switch (code) {
        case 9: return {-a.y, a.x};
        case 18: return {-a.x, -a.y};
        case 27: return {a.y, -a.x};
        default: return a;
    }
}

double Bearing(const TVec2& a, const TVec2& b) {
    // x comes first because bearings start at +y: b straight to the left of a gives -pi/2, shifted
    // below to 3 pi/2.
    double theta = portable_math::Atan2(b.x - a.x, b.y - a.y);
    if (theta < 0.0) theta += kTwoPi;
    // atan2 of a tiny negative x can round up to exactly 2*pi after the shift.
    if (theta >= kTwoPi) theta = 0.0;
    return theta;
}

TVec2 ClosestPointOnSegment(const TVec2& a, const TVec2& b, const TVec2& c, int& where) {
    const TVec2 ab = b - a;
    const TVec2 u = Normalized(ab);
    // Distance along a-b of c's projection; when a equals b it is 0, so a is returned.
    const double t = (c - a).Dot(u);
    if (t <= 0.0) {
        where = 1;
        return a;
    }
    if (t >= ab.Length()) {
        where = 2;
        return b;
    }
    return a + u * t;
}

bool PointInTriangle(const TVec2& p, const TVec2& a, const TVec2& b, const TVec2& c) {
    const TVec2 u1 = Normalized(p - a);
    const TVec2 u2 = Normalized(p - b);
    const TVec2 u3 = Normalized(p - c);
    // Rounding can push a dot product just past 1, where Acos gives NaN and the final comparison
    // fails, so each is clamped.
    const double d1 = std::clamp(u2.Dot(u1), -1.0, 1.0);
    const double d2 = std::clamp(u3.Dot(u2), -1.0, 1.0);
    const double d3 = std::clamp(u1.Dot(u3), -1.0, 1.0);
    const double s = portable_math::Acos(d1) + portable_math::Acos(d2) + portable_math::Acos(d3);
    return std::fabs(s - kTwoPiSingle) < 0.001;
}

bool CircleOverlapsBox(float cx, float cy, float r, const TVec3f& lower, const TVec3f& upper) {
    const bool inX = lower.x <= cx && cx <= upper.x;
    const bool inY = lower.z <= cy && cy <= upper.z;
    if (inX && inY) return true;
    const bool nearX = cx + r >= lower.x && cx - r <= upper.x;
    const bool nearY = cy + r >= lower.z && cy - r <= upper.z;
    if (inX && nearY) return true;
    if (inY && nearX) return true;
    if (inY && !nearX) return false;
    if (nearX && nearY) {
        // The centre is outside both ranges here, so the nearest corner decides: for a box from 0
        // to 10 both ways, (13, 14) with radius 5 gives 9 + 16 <= 25, a touch.
        const float kx = cx < lower.x ? lower.x : upper.x;
        const float kz = cy < lower.z ? lower.z : upper.z;
        const float dx = cx - kx;
        const float dz = cy - kz;
        return dx * dx + dz * dz <= r * r;
    }
    return false;
}

bool SegmentIntersection(const TVec2& p1, const TVec2& p2, const TVec2& p3, const TVec2& p4, TVec2& out) {
    const TVec2 d1 = p2 - p1;
    const TVec2 d2 = p4 - p3;
    const TVec2 w = p1 - p3;
    const double den = d2.y * d1.x - d1.y * d2.x;
    if (den == 0.0) return false;
    // Fractions along each segment: (0, 0)-(4, 0) and (1, -1)-(1, 3) give den 16 and 0.25 for
    // both, so they cross at (1, 0).
    const double ua = (d2.x * w.y - d2.y * w.x) / den;
    const double ub = (d1.x * w.y - d1.y * w.x) / den;
    if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0) return false;
    out = p1 + d1 * ua;
    return true;
}
