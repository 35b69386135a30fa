/*
 * Draws the wire outlines of the helper shapes through an abstract painter. Two shared routines
 * carry most of the work: one sends a twelve-point loop through a mapping given by the caller, the
 * other draws a box from two corners. The shapes feed them their own centres, sizes and planes,
 * and a primitive is ended before the next one begins.
 */
#include "level/helpers.h"

#include <cmath>
#include <initializer_list>

namespace {

// Outlines approximate circles with twelve points, one every 30 degrees.
constexpr int kCirclePoints = 12;
constexpr double kPi = 3.141592653589793;

// In radians: 2 pi / 12 is 30 degrees, so i = 3 gives 90 degrees.
double StepAngle(int i) { return i * (2.0 * kPi / kCirclePoints); }

// A loop of twelve points around `centre`; `place` maps (cos, sin) scaled by
// the radius onto the circle's plane.
template <typename TPlace>
void DrawCircle(IOutlinePainter& painter, TPlace place) {
    // A line loop joins its last point to its first, so the start is not sent twice.
    painter.Begin(TOutlinePrimitive::LineLoop);
    for (int i = 0; i < kCirclePoints; ++i) {
        const double angle = StepAngle(i);
        painter.Vertex(place(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))));
    }
    painter.End();
}

void DrawBoxOutline(IOutlinePainter& painter, const TVec3f& a, const TVec3f& b) {
    for (const float z : {a.z, b.z}) {
        painter.Begin(TOutlinePrimitive::LineLoop);
        painter.Vertex({a.x, a.y, z});
        painter.Vertex({b.x, a.y, z});
        painter.Vertex({b.x, b.y, z});
        painter.Vertex({a.x, b.y, z});
        painter.End();
    }
    const float corners[4][2] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    // Lines takes vertices in pairs: the four corners give eight vertices, making the four edges
    // along z that join the two rectangles.
    painter.Begin(TOutlinePrimitive::Lines);
    for (const auto& corner : corners) {
        painter.Vertex({corner[0], corner[1], a.z});
        painter.Vertex({corner[0], corner[1], b.z});
    }
    painter.End();
}

}  // namespace

void Box::DrawOutline(IOutlinePainter& painter) const { DrawBoxOutline(painter, a, b); }

void Circle::DrawOutline(IOutlinePainter& painter) const {
    DrawCircle(painter, [&](float c, float s) { return TVec3f{x + radius * c, y + radius * s, 0.0f}; });
}

void Cube::DrawOutline(IOutlinePainter& painter) const {
    DrawBoxOutline(painter, {centre.x - halfEdge, centre.y - halfEdge, centre.z - halfEdge},
                   {centre.x + halfEdge, centre.y + halfEdge, centre.z + halfEdge});
}

void Cylinder::DrawOutline(IOutlinePainter& painter) const {
    const TVec3f& e = endCentre;
    const float bottom = e.y - height;
    for (const float y : {e.y, bottom}) {
        DrawCircle(painter, [&](float c, float s) { return TVec3f{e.x + radius * c, y, e.z + radius * s}; });
    }
    // Three rectangles through the axis, 60 degrees apart.
    for (int i = 0; i < 3; ++i) {
        // Each rectangle spans a full diameter, so 0, 60 and 120 degrees reach six rim points; 180
        // would repeat the first rectangle.
        const double angle = i * (kPi / 3.0);
        const float dx = radius * static_cast<float>(std::cos(angle));
        const float dz = radius * static_cast<float>(std::sin(angle));
        painter.Begin(TOutlinePrimitive::LineLoop);
        painter.Vertex({e.x + dx, e.y, e.z + dz});
        painter.Vertex({e.x - dx, e.y, e.z - dz});
        painter.Vertex({e.x - dx, bottom, e.z - dz});
        painter.Vertex({e.x + dx, bottom, e.z + dz});
        painter.End();
    }
}

void Point::DrawOutline(IOutlinePainter& painter) const {
    painter.Begin(TOutlinePrimitive::Points);
    painter.Vertex(position);
    painter.End();
}

void Sphere::DrawOutline(IOutlinePainter& painter) const {
    const TVec3f& m = centre;
    const float r = radius;
    // Three great circles about the centre, in the x-y, y-z and x-z planes.
    DrawCircle(painter, [&](float c, float s) { return TVec3f{m.x + r * c, m.y + r * s, m.z}; });
    DrawCircle(painter, [&](float c, float s) { return TVec3f{m.x, m.y + r * c, m.z + r * s}; });
    DrawCircle(painter, [&](float c, float s) { return TVec3f{m.x + r * c, m.y, m.z + r * s}; });
}
