// Collects triangles into one scene mesh: positions, flat normals, one set
// of texture coordinates, and the bounds the file stores.
#pragma once

#include <string>
#include <vector>

#include "level/scene.h"

struct TMeshVertex {
    TVec3f position;
    TTexCoord uv;
};

// The scene point at depth `y` behind the plane point (x, z).
inline TVec3f ScenePoint(const TVec2& plane, float y) {
    return {static_cast<float>(plane.x), y, static_cast<float>(plane.y)};
}

// A vertex of a face parallel to the play plane, its texture mapped in world
// units so that neighbouring faces tile seamlessly.
inline TMeshVertex PlanarVertex(const TVec2& plane, float y, float textureScale) {
    return {ScenePoint(plane, y),
            {static_cast<float>(plane.x) / textureScale, static_cast<float>(plane.y) / textureScale}};
}

// The camera looks along +y: faces towards it point along -y.
constexpr TVec3f kTowardsViewer{0.0f, -1.0f, 0.0f};

class TMeshBuilder {
public:
    // Stores the corners in the order that makes the triangle counter-
    // clockwise seen from the side `normal` points to: the side the renderer
    // keeps when it culls back faces.
    void AddTriangle(const TMeshVertex& a, const TMeshVertex& b, const TMeshVertex& c, const TVec3f& normal);
    // A quad given corner by corner around its edge, as two triangles.
    void AddQuad(const TMeshVertex& a, const TMeshVertex& b, const TMeshVertex& c, const TMeshVertex& d,
                 const TVec3f& normal);

    bool Empty() const { return positions_.empty(); }

    // The mesh, with its bounding box (A the lower corner) and a bounding
    // sphere around the box's centre.
    TSceneMesh Build(const std::string& name, uint8_t materialIndex) const;

private:
    TSceneArray<TVec3f> positions_;
    TSceneArray<TVec3f> normals_;
    TSceneArray<TTexCoord> uvs_;
};
