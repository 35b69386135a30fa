/*
 * Extrudes outlines into triangles spread over four builders: the front face, and sides sorted by
 * whether they face up, down or sideways. BuildBlock fills a closed outline, while BuildStrip lays
 * a band along the line; both send their walls through AddSide. Neither makes a face at backY.
 * Both divide by the distance between neighbouring points, so these must differ, as OutlineProblem
 * checks.
 */
#include "tools/levelc/outline_mesh.h"

#include <algorithm>

#include "tools/levelc/outline.h"

namespace {

// Textures run along a side and down its depth.
float AddSide(TOutlineMeshes& meshes, const TVec2& a, const TVec2& b, const TVec2& outwards,
              const TExtrusion& extrusion, float along) {
    const float length = static_cast<float>(Distance(a, b));
    const float scale = extrusion.textureScale;
    const TVec3f normal{static_cast<float>(outwards.x), 0.0f, static_cast<float>(outwards.y)};
    const float u0 = along / scale;
    const float u1 = (along + length) / scale;
    const float v0 = extrusion.frontY / scale;
    const float v1 = extrusion.backY / scale;
    // The normal has unit length, so 0.5 means within 60 degrees of straight up or down: a
    // 45-degree slope (0.71) counts as top or bottom.
    TMeshBuilder& builder = normal.z > 0.5f ? meshes.top : normal.z < -0.5f ? meshes.bottom : meshes.side;
    builder.AddQuad({ScenePoint(a, extrusion.frontY), {u0, v0}}, {ScenePoint(b, extrusion.frontY), {u1, v0}},
                    {ScenePoint(b, extrusion.backY), {u1, v1}}, {ScenePoint(a, extrusion.backY), {u0, v1}}, normal);
    // Where the next side's texture takes up: at a scale of 256, a first side 128 long covers u
    // from 0 to 0.5 and the next begins at 0.5.
    return along + length;
}

}  // namespace

bool BuildBlock(const std::vector<TVec2>& outline, const TExtrusion& extrusion, TOutlineMeshes& meshes) {
    const std::vector<TTriangle> triangles = TriangulatePolygon(outline);
    // Tested before anything is added, so a failed block leaves the meshes untouched.
    if (triangles.empty()) return false;
    const float y = extrusion.frontY;
    const float scale = extrusion.textureScale;
    for (const TTriangle& t : triangles) {
        meshes.front.AddTriangle(PlanarVertex(outline[t[0]], y, scale), PlanarVertex(outline[t[1]], y, scale),
                                 PlanarVertex(outline[t[2]], y, scale), kTowardsViewer);
    }

    std::vector<TVec2> ring = outline;
    if (SignedArea(ring) < 0.0) std::reverse(ring.begin(), ring.end());
    float along = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TVec2& a = ring[i];
        const TVec2& b = ring[(i + 1) % ring.size()];
        // Counter-clockwise, the inside is on the left: outwards is the right.
        const TVec2 d = (b - a) / Distance(a, b);
        // A bottom edge running right has d (1,0) and so outwards (0,-1), which is down.
        along = AddSide(meshes, a, b, TVec2(d.y, -d.x), extrusion, along);
    }
    return true;
}

void BuildStrip(const std::vector<TVec2>& outline, bool closed, double width, const TExtrusion& extrusion,
                TOutlineMeshes& meshes) {
    const size_t n = outline.size();
    // The extra segment of a closed outline joins the last point to the first. An open one needs
    // at least 2 points here.
    const size_t segments = closed ? n : n - 1;
    const double half = width * 0.5;

    std::vector<TVec2> lefts(segments);  // unit normals to the left of each segment
    for (size_t k = 0; k < segments; ++k) {
        const TVec2 d = outline[(k + 1) % n] - outline[k];
        lefts[k] = TVec2(-d.y, d.x) / d.Length();
    }
    std::vector<TVec2> left(n);
    std::vector<TVec2> right(n);
    for (size_t i = 0; i < n; ++i) {
        const bool end = !closed && (i == 0 || i == n - 1);
        const TVec2 after = lefts[!closed && i == n - 1 ? segments - 1 : i % segments];
        const TVec2 before = lefts[!closed && i == 0 ? 0 : (i + segments - 1) % segments];
        TVec2 offset = after * half;
        if (!end) {
            TVec2 mitre = before + after;
            const double length = mitre.Length();
            // When the two normals cancel out, the line doubles back and has no mitre; the plain
            // offset stays.
            if (length > 1e-9) {
                mitre = mitre / length;
                // Sharp corners would throw the mitre far out: cap it.
                offset = mitre * (half / std::max(mitre.Dot(after), 0.25));
            }
        }
        left[i] = outline[i] + offset;
        right[i] = outline[i] - offset;
    }

    const float y = extrusion.frontY;
    const float scale = extrusion.textureScale;
    // Counted apart, as the outer edge of a bend is longer than the inner one.
    float alongLeft = 0.0f;
    float alongRight = 0.0f;
    for (size_t k = 0; k < segments; ++k) {
        const size_t i = k;
        const size_t j = (k + 1) % n;
        meshes.front.AddQuad(PlanarVertex(left[i], y, scale), PlanarVertex(left[j], y, scale),
                             PlanarVertex(right[j], y, scale), PlanarVertex(right[i], y, scale), kTowardsViewer);
        alongLeft = AddSide(meshes, left[i], left[j], lefts[k], extrusion, alongLeft);
        alongRight = AddSide(meshes, right[i], right[j], -lefts[k], extrusion, alongRight);
    }
    if (!closed) {
        // The ends face back along the first segment and on along the last.
        const TVec2 first(lefts[0].y, -lefts[0].x);
        // Turning a left normal a quarter clockwise gives back the segment's direction: (0,1)
        // becomes (1,0).
        const TVec2 last(lefts[segments - 1].y, -lefts[segments - 1].x);
        AddSide(meshes, left[0], right[0], -first, extrusion, 0.0f);
        AddSide(meshes, left[n - 1], right[n - 1], last, extrusion, 0.0f);
    }
}
