// Small value types of the simulation plane and the geometric queries the
// physics, the rope wrapping, the attractors, the camera and the collision
// code share. Scene space is 3-D with z up; the simulation plane is the
// scene's x-z plane, so a scene point (x, y, z) is the plane point (x, z).
// A bearing t is measured from +y towards +x: its unit vector is (sin t, cos t).
#pragma once

#include <cmath>

struct TVec2f;
struct TVec3f;

// Plane vector in double precision: positions, velocities, forces.
struct TVec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr TVec2() = default;
    constexpr TVec2(double x_, double y_) : x(x_), y(y_) {}
    inline explicit TVec2(const TVec2f& v);
    inline explicit TVec2(const TVec3f& scenePoint);  // (x, z)

    TVec2 operator+(const TVec2& b) const { return {x + b.x, y + b.y}; }
    TVec2 operator-(const TVec2& b) const { return {x - b.x, y - b.y}; }
    TVec2 operator*(double s) const { return {x * s, y * s}; }
    TVec2 operator/(double s) const { return {x / s, y / s}; }  // no guard against s == 0
    TVec2 operator-() const { return {-x, -y}; }
    TVec2& operator+=(const TVec2& b) { x += b.x; y += b.y; return *this; }
    TVec2& operator-=(const TVec2& b) { x -= b.x; y -= b.y; return *this; }
    TVec2& operator*=(double s) { x *= s; y *= s; return *this; }
    bool operator==(const TVec2& b) const { return x == b.x && y == b.y; }
    bool operator!=(const TVec2& b) const { return !(*this == b); }

    double Dot(const TVec2& b) const { return x * b.x + y * b.y; }
    double Length() const { return std::sqrt(x * x + y * y); }
};

// Single-precision copy of a plane vector for drawing and the HUD.
struct TVec2f {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TVec2f() = default;
    constexpr TVec2f(float x_, float y_) : x(x_), y(y_) {}
    explicit TVec2f(const TVec2& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

    TVec2f operator+(const TVec2f& b) const { return {x + b.x, y + b.y}; }
    TVec2f& operator+=(const TVec2f& b) { x += b.x; y += b.y; return *this; }
    TVec2f& operator-=(const TVec2f& b) { x -= b.x; y -= b.y; return *this; }
};

// Camera translation, velocity and rotation axis.
struct TVec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr TVec3() = default;
    constexpr TVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    TVec3 operator+(const TVec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    TVec3 operator-(const TVec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    TVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    void Add(double dx, double dy, double dz) { x += dx; y += dy; z += dz; }
};

// Points of the level's scene data, as stored in the file.
struct TVec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr TVec3f() = default;
    constexpr TVec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

inline TVec2::TVec2(const TVec2f& v) : x(v.x), y(v.y) {}
inline TVec2::TVec2(const TVec3f& p) : x(p.x), y(p.z) {}

// The single-precision 1e-5 widened to double: the flush and length threshold.
constexpr double kNormalizeEpsilon = static_cast<double>(1e-5f);
// 2*pi as a double, for bearings.
constexpr double kTwoPi = 6.283185307179586;
// 2*pi held in single precision and widened: the angle-sum test's target.
constexpr double kTwoPiSingle = static_cast<double>(6.283185307179586f);

inline double Distance(const TVec2& a, const TVec2& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// a / |a| with no guard: a zero vector gives non-finite components.
inline TVec2 UnitCopy(const TVec2& a) { return a / a.Length(); }

// Scales to unit length unless the length is at most 1e-5 (then the vector is
// left as it is); components of the scaled result below 1e-5 in magnitude are
// flushed to zero.
void Normalize(TVec2& a);
inline TVec2 Normalized(TVec2 a) { Normalize(a); return a; }

// Code 9: a quarter turn counter-clockwise; 18: a half turn; 27: a quarter
// turn clockwise; any other code leaves the vector as it is.
TVec2 QuarterTurn(const TVec2& a, int code);

// Bearing from a to b in [0, 2*pi); a zero difference gives 0.
double Bearing(const TVec2& a, const TVec2& b);

// The point of segment a-b nearest to c. Writes 1 into `where` when that is
// a, 2 when it is b, and leaves it untouched for an interior point.
TVec2 ClosestPointOnSegment(const TVec2& a, const TVec2& b, const TVec2& c, int& where);

// Angle-sum test with a tolerance of 0.001: points on an edge count as inside.
bool PointInTriangle(const TVec2& p, const TVec2& a, const TVec2& b, const TVec2& c);

// A disc against the x-z rectangle of a box, in single precision. `lower`
// and `upper` are the box's corners; the disc's y is compared with the
// rectangle's z range.
bool CircleOverlapsBox(float cx, float cy, float r, const TVec3f& lower, const TVec3f& upper);

// True and the crossing point when segments p1-p2 and p3-p4 meet, ends
// included; parallel or degenerate segments never intersect.
bool SegmentIntersection(const TVec2& p1, const TVec2& p2, const TVec2& p3, const TVec2& p4, TVec2& out);
