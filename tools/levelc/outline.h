// Outlines in the plane (x to the right, y up): the checks that make an
// outline usable for collision and drawing, and the triangulation of a
// closed outline's face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/vector_math.h"

// Ear clipping takes time that grows with the cube of the point count in the
// worst case; real outlines stay far below this.
constexpr size_t kMaxOutlinePoints = 1024;

// Why `points` cannot be an outline, or empty when they can: fewer than three
// points for a closed outline or two for an open one, more than
// kMaxOutlinePoints, two consecutive points in one place, a closed outline
// without area, edges that cross, touch or fold back onto each other.
std::string OutlineProblem(const std::vector<TVec2>& points, bool closed);

// The enclosed area, positive when the points run counter-clockwise.
double SignedArea(const std::vector<TVec2>& polygon);

using TTriangle = std::array<uint32_t, 3>;

// Triangles covering a simple polygon (convex or not), as indices into
// `polygon`, each counter-clockwise. Empty when the polygon is not simple
// enough to be cut into ears (OutlineProblem rules that out).
std::vector<TTriangle> TriangulatePolygon(const std::vector<TVec2>& polygon);

// Even-odd rule; points on the boundary may fall either way.
bool PointInPolygon(const TVec2& point, const std::vector<TVec2>& polygon);
