/*
 * Gathers loose triangles and packs them into a scene mesh. The Add methods append to three
 * parallel arrays, three entries per triangle with no shared vertices, and Build copies those
 * arrays, so a builder can be added to and built again.
 */
#include "tools/levelc/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "level/name_hash.h"

namespace {

TVec3f Minus(const TVec3f& a, const TVec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

TVec3f Cross(const TVec3f& a, const TVec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const TVec3f& a, const TVec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void TMeshBuilder::AddTriangle(const TMeshVertex& a, const TMeshVertex& b, const TMeshVertex& c, const TVec3f& normal) {
    const TVec3f facing = Cross(Minus(b.position, a.position), Minus(c.position, a.position));
    // Only the sign matters. For a (0,0,0), b (1,0,0), c (0,0,1) the cross product is (0,-1,0),
    // which agrees with a normal towards the viewer, so the order stays; if they disagreed, b and
    // c would swap.
    const bool flip = Dot(facing, normal) < 0.0f;
    for (const TMeshVertex* v : {&a, flip ? &c : &b, flip ? &b : &c}) {
        positions_.push_back(v->position);
        normals_.push_back(normal);
        uvs_.push_back(v->uv);
    }
}

void TMeshBuilder::AddQuad(const TMeshVertex& a, const TMeshVertex& b, const TMeshVertex& c, const TMeshVertex& d,
                           const TVec3f& normal) {
    AddTriangle(a, b, c, normal);
    AddTriangle(a, c, d, normal);
}

TSceneMesh TMeshBuilder::Build(const std::string& name, uint8_t materialIndex) const {
    TSceneMesh mesh;
    mesh.name = name;
    mesh.nameHash = NameHash(mesh.name);
    mesh.kindLetter = 'M';
    mesh.materialIndex = materialIndex;
    mesh.positions = positions_;
    mesh.normals = normals_;
    mesh.uvSets.resize(1);
    mesh.uvSets[0].coords = uvs_;

    // Starting from a real position keeps the origin out of the box of a mesh far from it; with no
    // positions the box is a single point.
    TVec3f low = positions_.empty() ? TVec3f() : positions_.front();
    TVec3f high = low;
    for (const TVec3f& p : positions_) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    mesh.bounds = Box(low, high);
    const TVec3f centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    // Reaches the farthest vertex, which may lie nearer than the box's corners.
    float radius = 0.0f;
    for (const TVec3f& p : positions_) {
        const TVec3f d = Minus(p, centre);
        radius = std::max(radius, std::sqrt(Dot(d, d)));
    }
    mesh.sphere = Sphere(centre, radius);
    return mesh;
}
