#include "render/ball_mesh.h"

#include <cmath>

namespace {
// 16 slices around the y axis and 6 stacks from pole to pole: two caps of 16
// triangles and four bands of 32, 160 triangles in all.
constexpr int kSlices = 16;
constexpr int kStacks = 6;
constexpr double kPi = 3.14159265358979323846;

struct TPoint {
    float x, y, z;
};

// Stack 0 is the front pole (0, -r, 0), stack kStacks the back pole.
TPoint SpherePoint(int stack, int slice) {
    const double polar = kPi * stack / kStacks;
    const double azimuth = 2.0 * kPi * slice / kSlices;
    const double ring = std::sin(polar) * TBallMesh::kRadius;
    return {static_cast<float>(ring * std::cos(azimuth)), static_cast<float>(-std::cos(polar) * TBallMesh::kRadius),
            static_cast<float>(ring * std::sin(azimuth))};
}
}  // namespace

TBallMesh::TBallMesh() {
    int v = 0;
    auto emit = [&](const TPoint& p) {
        positions[v * 3 + 0] = p.x;
        positions[v * 3 + 1] = p.y;
        positions[v * 3 + 2] = p.z;
        // The radial direction turned a quarter turn about x, as the view
        // turns the scene.
        normals[v * 3 + 0] = p.x / kRadius;
        normals[v * 3 + 1] = p.z / kRadius;
        normals[v * 3 + 2] = -p.y / kRadius;
        // Projected onto the x-z plane: the picture faces the viewer.
        texCoords[v * 2 + 0] = 0.5f + p.x / (2.0f * kRadius);
        texCoords[v * 2 + 1] = 0.5f + p.z / (2.0f * kRadius);
        ++v;
    };
    for (int stack = 0; stack < kStacks; ++stack) {
        for (int slice = 0; slice < kSlices; ++slice) {
            const TPoint a = SpherePoint(stack, slice);
            const TPoint b = SpherePoint(stack, slice + 1);
            const TPoint c = SpherePoint(stack + 1, slice);
            const TPoint d = SpherePoint(stack + 1, slice + 1);
            if (stack != 0) {  // at the front pole a and b coincide
                emit(a);
                emit(c);
                emit(b);
            }
            if (stack != kStacks - 1) {  // at the back pole c and d coincide
                emit(b);
                emit(c);
                emit(d);
            }
        }
    }
}
