// The rope as the renderer draws it: a flat ribbon 5 units wide lying in the
// simulation plane along the hook, the bends and the ball, mitred at the
// inner points. Its texture repeats every 10 units along the rope and spans
// its width once. Pure geometry, laid out for GL client arrays.
#pragma once

#include <cstddef>
#include <vector>

#include "base/vector_math.h"

struct TRopeRibbon {
    static constexpr float kHalfWidth = 2.5f;
    // Texture coordinate advanced per unit of rope length.
    static constexpr float kTexturePerUnit = 0.1f;

    // One quad per segment k, corners left(k), left(k+1), right(k+1), right(k):
    // x, y, z per corner (y = 0, the plane) and s, t per corner, s = 0 on the
    // left edge and 1 on the right.
    std::vector<float> vertices;
    std::vector<float> texCoords;

    size_t QuadCount() const { return vertices.size() / 12; }
};

// The ribbon along `points` (simulation coordinates). Fewer than two points
// give no quads.
TRopeRibbon BuildRopeRibbon(const std::vector<TVec2>& points);
