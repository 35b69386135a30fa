// The ball: 160 separate triangles on a sphere of radius 5.05, packed for GL
// client arrays. Its pole (0, -5.05, 0) faces the viewer and carries the
// texture's centre.
#pragma once

#include <array>
#include <cstdint>

struct TBallMesh {
    static constexpr int kVertexCount = 480;
    static constexpr float kRadius = 5.05f;

    TBallMesh();

    std::array<float, kVertexCount * 3> positions{};
    std::array<float, kVertexCount * 3> normals{};
    std::array<float, kVertexCount * 2> texCoords{};
    int32_t vertexCount = kVertexCount;
};
