/*
 * Checks the ball's generated geometry: its size, normals, texture placement and closed surface.
 * The mesh holds flat arrays with three consecutive vertices per triangle and no index list, so
 * the tests step through them by vertex or by triple. PositionOf picks one vertex out of the
 * array, and Key rounds it so that corners of neighbouring triangles can be matched.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "render/ball_mesh.h"

namespace {
using TPoint = std::array<float, 3>;

TPoint PositionOf(const TBallMesh& mesh, int vertex) {
    return {mesh.positions[vertex * 3], mesh.positions[vertex * 3 + 1], mesh.positions[vertex * 3 + 2]};
}

// Vertices shared by neighbouring triangles may differ in the last bits.
std::tuple<long, long, long> Key(const TPoint& p) {
    // Rounds to thousandths of a unit, so 5.05 becomes 5050 and tiny float differences vanish.
    return {std::lround(p[0] * 1000.0f), std::lround(p[1] * 1000.0f), std::lround(p[2] * 1000.0f)};
}
}  // namespace

TEST(BallMesh, Is160TrianglesOnTheSphereOfRadius505) {
    const TBallMesh mesh;
    // 160 triangles of three unshared vertices make 480, each with three floats.
    EXPECT_EQ(mesh.vertexCount, 480);
    EXPECT_EQ(mesh.positions.size(), 480u * 3);
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const TPoint p = PositionOf(mesh, v);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 5.05f, 1e-4f) << "vertex " << v;
    }
}

TEST(BallMesh, NormalsAreTheRadialDirectionTurnedAQuarterAboutX) {
    const TBallMesh mesh;
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const TPoint p = PositionOf(mesh, v);
        const float* n = &mesh.normals[v * 3];
        // The expected normal is (x, z, -y) / 5.05, so the vertex at (0, -5.05, 0) has the normal
        // (0, 0, 1).
        EXPECT_NEAR(n[0], p[0] / 5.05f, 1e-6f) << "vertex " << v;
        EXPECT_NEAR(n[1], p[2] / 5.05f, 1e-6f) << "vertex " << v;
        EXPECT_NEAR(n[2], -p[1] / 5.05f, 1e-6f) << "vertex " << v;
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f) << "vertex " << v;
    }
}

TEST(BallMesh, TextureCentreSitsOnThePoleFacingTheViewer) {
    const TBallMesh mesh;
    int atPole = 0;
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const float u = mesh.texCoords[v * 2];
        const float t = mesh.texCoords[v * 2 + 1];
        EXPECT_TRUE(u >= 0.0f && u <= 1.0f && t >= 0.0f && t <= 1.0f) << "vertex " << v;
        const TPoint p = PositionOf(mesh, v);
        if (std::fabs(p[0]) < 1e-5f && std::fabs(p[1] + 5.05f) < 1e-5f && std::fabs(p[2]) < 1e-5f) {
            ++atPole;
            EXPECT_FLOAT_EQ(u, 0.5f);
            EXPECT_FLOAT_EQ(t, 0.5f);
        }
    }
    // Without this the test would pass even if no vertex lay on the pole.
    EXPECT_GT(atPole, 0);
}

// A closed surface without gaps or flipped faces: every edge is used once in
// each direction, and no triangle is degenerate.
TEST(BallMesh, IsClosedAndConsistentlyWound) {
    const TBallMesh mesh;
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (int t = 0; t < mesh.vertexCount / 3; ++t) {
        const TPoint a = PositionOf(mesh, 3 * t);
        const TPoint b = PositionOf(mesh, 3 * t + 1);
        const TPoint c = PositionOf(mesh, 3 * t + 2);
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
        // The cross product's length is twice the triangle's area, so the limit of 0.1 demands an
        // area above 0.05.
        const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        EXPECT_GT(std::sqrt(cx * cx + cy * cy + cz * cz), 0.1f) << "triangle " << t;
        // Edges are stored with their direction, following the winding; a neighbour wound the same
        // way walks the shared edge backwards.
        ++edges[{Key(a), Key(b)}];
        ++edges[{Key(b), Key(c)}];
        ++edges[{Key(c), Key(a)}];
    }
    for (const auto& [edge, count] : edges) {
        // A count of 2 would mean two triangles walk the edge the same way, as when one of them is
        // flipped.
        EXPECT_EQ(count, 1);
        // Looked up with find, since operator[] would insert a missing reverse edge into the map
        // being walked.
        const auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1);
    }
}
