// The geometry of a level's named helper objects (markers and zones) and of
// the meshes' bounds. The level file gives each helper a letter and floats;
// the level build reads the role from the name (see level/level.h).
#pragma once

#include <cstdint>

#include "base/vector_math.h"

// Where a helper draws its wire outline. The renderer implements it with GL
// immediate mode (Begin/Vertex/End map to glBegin/glVertex3f/glEnd), so the
// shapes themselves stay free of any graphics API.
enum class TOutlinePrimitive { Points, Lines, LineLoop };

class IOutlinePainter {
public:
    virtual ~IOutlinePainter() = default;
    virtual void Begin(TOutlinePrimitive primitive) = 0;
    virtual void Vertex(const TVec3f& point) = 0;
    virtual void End() = 0;
};

// The kind codes the scene stores for its helpers. No shape has code 5.
enum THelperKind : uint8_t {
    kHelperBox = 0,
    kHelperCircle = 1,
    kHelperCube = 2,
    kHelperCylinder = 3,
    kHelperPoint = 4,
    kHelperSphere = 6,
};

class DHelper {
public:
    virtual ~DHelper() = default;
    // The wire outline in scene space.
    virtual void DrawOutline(IOutlinePainter& painter) const = 0;
    virtual uint8_t KindCode() const = 0;
    // The first point of the shape: a Box's corner A, a Cylinder's end centre,
    // the centre of the others. A marker's place in the level is this point.
    virtual TVec3f Position() const = 0;

protected:
    DHelper() = default;
    DHelper(const DHelper&) = default;
    DHelper& operator=(const DHelper&) = default;
};

// Axis-aligned box between two corners; level files store A as the lower one.
class Box final : public DHelper {
public:
    Box() = default;
    Box(const TVec3f& a_, const TVec3f& b_) : a(a_), b(b_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperBox; }
    TVec3f Position() const override { return a; }

    TVec3f a;
    TVec3f b;
};

// A disc in the plane; never stored in a file, made for the end-zone test.
class Circle final : public DHelper {
public:
    Circle() = default;
    Circle(float x_, float y_, float radius_) : x(x_), y(y_), radius(radius_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperCircle; }
    TVec3f Position() const override { return {x, y, 0.0f}; }

    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
};

class Cube final : public DHelper {
public:
    Cube() = default;
    Cube(const TVec3f& centre_, float halfEdge_) : centre(centre_), halfEdge(halfEdge_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperCube; }
    TVec3f Position() const override { return centre; }

    TVec3f centre;
    float halfEdge = 0.0f;
};

// Its axis runs from the end centre along -y for `height`.
class Cylinder final : public DHelper {
public:
    Cylinder() = default;
    Cylinder(const TVec3f& endCentre_, float height_, float radius_)
        : endCentre(endCentre_), height(height_), radius(radius_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperCylinder; }
    TVec3f Position() const override { return endCentre; }

    TVec3f endCentre;
    float height = 0.0f;
    float radius = 0.0f;
};

class Point final : public DHelper {
public:
    Point() = default;
    explicit Point(const TVec3f& position_) : position(position_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperPoint; }
    TVec3f Position() const override { return position; }

    TVec3f position;
};

class Sphere final : public DHelper {
public:
    Sphere() = default;
    Sphere(const TVec3f& centre_, float radius_) : centre(centre_), radius(radius_) {}
    void DrawOutline(IOutlinePainter& painter) const override;
    uint8_t KindCode() const override { return kHelperSphere; }
    TVec3f Position() const override { return centre; }

    TVec3f centre;
    float radius = 0.0f;
};
