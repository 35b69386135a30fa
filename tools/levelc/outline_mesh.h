// The visible geometry of outlines in scene space: solid blocks through the
// play plane and strips behind it. The plane point (x, z) of an outline is
// the scene point (x, y, z); y is depth, negative towards the viewer.
#pragma once

#include <vector>

#include "base/vector_math.h"
#include "tools/levelc/mesh_builder.h"

// One outline's triangles by the way they face: the face towards the viewer
// and the sides facing up, sideways and down, so that each can be drawn in
// its own shade of the material.
struct TOutlineMeshes {
    TMeshBuilder front;
    TMeshBuilder top;
    TMeshBuilder side;
    TMeshBuilder bottom;
};

struct TExtrusion {
    float frontY = 0.0f;        // the face towards the viewer
    float backY = 0.0f;         // where the sides end
    float textureScale = 1.0f;  // world units per texture repeat
};

// A solid block: the outline's face (convex or not) at frontY and its sides
// back to backY; the back is never seen. The outline must pass
// OutlineProblem; false when it still cannot be cut into triangles.
bool BuildBlock(const std::vector<TVec2>& outline, const TExtrusion& extrusion, TOutlineMeshes& meshes);

// A band `width` wide centred on the outline, mitred at its corners, with
// its sides and, for an open outline, its ends. The outline must pass
// OutlineProblem.
void BuildStrip(const std::vector<TVec2>& outline, bool closed, double width, const TExtrusion& extrusion,
                TOutlineMeshes& meshes);
