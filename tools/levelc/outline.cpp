/*
 * Decides whether a list of plane points can serve as an outline, and cuts closed ones into
 * triangles. Most of the geometry rests on the sign of Orient: left turn, right turn or in line.
 * OutlineProblem belongs before TriangulatePolygon, which counts on edges that do not cross.
 * Nothing here keeps state between calls.
 */
#include "tools/levelc/outline.h"

#include <algorithm>
#include <numeric>

namespace {

// Twice the signed area of the triangle a-b-c: positive when it turns left.
double Orient(const TVec2& a, const TVec2& b, const TVec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// p, known to be on the line through a and b, lies within the segment.
bool WithinSegment(const TVec2& a, const TVec2& b, const TVec2& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments p1-p2 and p3-p4 share at least one point.
bool SegmentsTouch(const TVec2& p1, const TVec2& p2, const TVec2& p3, const TVec2& p4) {
    // Each pair tells on which sides of one segment's line the other's ends lie. Opposite signs in
    // both pairs mean a true crossing; a zero means an end on the line, which counts only if it is
    // also within the segment.
    const double d1 = Orient(p3, p4, p1);
    const double d2 = Orient(p3, p4, p2);
    const double d3 = Orient(p1, p2, p3);
    const double d4 = Orient(p1, p2, p4);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && WithinSegment(p3, p4, p1)) || (d2 == 0 && WithinSegment(p3, p4, p2)) ||
           (d3 == 0 && WithinSegment(p1, p2, p3)) || (d4 == 0 && WithinSegment(p1, p2, p4));
}

// Consecutive edges a-b and b-c run back over each other.
bool FoldsBack(const TVec2& a, const TVec2& b, const TVec2& c) {
    // The product is positive when both neighbours lie the same way from b: for a (0,0), b (2,0),
    // c (1,0) it is 2, a fold, while c (3,0) gives -2, a straight run.
    return Orient(a, b, c) == 0 && (a - b).Dot(c - b) > 0;
}

bool InsideOrOnTriangle(const TVec2& p, const TVec2& a, const TVec2& b, const TVec2& c) {
    return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0;
}

}  // namespace

std::string OutlineProblem(const std::vector<TVec2>& points, bool closed) {
    const size_t n = points.size();
    if (n < (closed ? 3u : 2u)) {
        return closed ? "a closed outline needs at least 3 points" : "an open outline needs at least 2 points";
    }
    if (n > kMaxOutlinePoints) {
        return "more than " + std::to_string(kMaxOutlinePoints) + " points; split the outline";
    }
    const size_t edges = closed ? n : n - 1;
    auto next = [n](size_t i) { return i + 1 == n ? 0 : i + 1; };
    for (size_t i = 0; i < edges; ++i) {
        if (points[i] == points[next(i)]) {
            return "points " + std::to_string(i) + " and " + std::to_string(next(i)) +
                   " are in the same place (degenerate outline)";
        }
    }
    if (closed) {
        bool flat = true;
        // Measured against the line through the first two points, which the loop above has shown
        // to be distinct; were they equal, every result would be zero.
        for (size_t i = 2; i < n && flat; ++i) flat = Orient(points[0], points[1], points[i]) == 0.0;
        if (flat) return "all its points lie on one line: the outline has no area (degenerate outline)";
    }

    for (size_t i = 0; i < edges; ++i) {
        for (size_t j = i + 1; j < edges; ++j) {
            // Neighbouring edges share a corner and would always count as touching, so they are
            // checked for folding back instead. In a closed outline the last edge also neighbours
            // the first.
            const bool adjacent = j == i + 1 || (closed && i == 0 && j == edges - 1);
            const TVec2& a = points[i];
            const TVec2& b = points[next(i)];
            const TVec2& c = points[j];
            const TVec2& d = points[next(j)];
            bool bad;
            if (!adjacent) {
                bad = SegmentsTouch(a, b, c, d);
            } else if (j == i + 1) {
                bad = FoldsBack(a, b, d);
            } else {
                bad = FoldsBack(c, a, b);  // the closing edge c-a, then a-b
            }
            if (bad) {
                return "edges " + std::to_string(i) + " and " + std::to_string(j) +
                       " cross or touch (self-intersecting outline)";
            }
        }
    }
    return {};
}

// Shoelace sum: the unit square taken counter-clockwise from (0,0) adds 0 + 1 + 1 + 0 = 2, halved
// to 1.
double SignedArea(const std::vector<TVec2>& polygon) {
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const TVec2& a = polygon[i];
        const TVec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5;
}

std::vector<TTriangle> TriangulatePolygon(const std::vector<TVec2>& polygon) {
    std::vector<TTriangle> triangles;
    if (polygon.size() < 3) return triangles;
    std::vector<uint32_t> ring(polygon.size());
    std::iota(ring.begin(), ring.end(), 0u);
    // The ear test takes a left turn as convex, so clockwise input is walked backwards; the
    // indices still refer to the caller's order.
    if (SignedArea(polygon) < 0.0) std::reverse(ring.begin(), ring.end());
    triangles.reserve(polygon.size() - 2);

    // An ear is a convex corner whose triangle holds no other corner; a
    // simple polygon always has one. Searching on from the last ear keeps
    // the work near linear per ear for ordinary outlines.
    size_t start = 0;
    while (ring.size() > 3) {
        const size_t count = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < count && !clipped; ++k) {
            const size_t at = (start + k) % count;
            const uint32_t a = ring[(at + count - 1) % count];
            const uint32_t b = ring[at];
            const uint32_t c = ring[(at + 1) % count];
            const double turn = Orient(polygon[a], polygon[b], polygon[c]);
            // A notch: its triangle lies outside the polygon. Clipping its neighbours may make it
            // convex later.
            if (turn < 0) continue;
            if (turn > 0) {
                bool empty = true;
                for (const uint32_t other : ring) {
                    if (other == a || other == b || other == c) continue;
                    const TVec2& p = polygon[other];
                    if (p == polygon[a] || p == polygon[b] || p == polygon[c]) continue;
                    if (InsideOrOnTriangle(p, polygon[a], polygon[b], polygon[c])) {
                        empty = false;
                        break;
                    }
                }
                if (!empty) continue;
                triangles.push_back({a, b, c});
            }
            // A straight corner (turn 0) adds no area: it is dropped.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(at));
            // After the erase this position holds the next corner, or is one past the end, which
            // the modulo above wraps to 0.
            start = at;
            clipped = true;
        }
        // A full lap found no ear: the triangles so far are dropped, so the caller does not get
        // part of a face.
        if (!clipped) return {};
    }
    if (Orient(polygon[ring[0]], polygon[ring[1]], polygon[ring[2]]) > 0) {
        triangles.push_back({ring[0], ring[1], ring[2]});
    }
    return triangles;
}

bool PointInPolygon(const TVec2& point, const std::vector<TVec2>& polygon) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const TVec2& a = polygon[i];
        const TVec2& b = polygon[j];
        // Counts edges hit by a ray to the right: in a square from (0,0) to (2,2), the point (1,1)
        // hits only the edge at x = 2, so it is inside. The first test skips level edges, which
        // would otherwise divide by zero.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}
