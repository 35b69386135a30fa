#include "render/rope_ribbon.h"

TRopeRibbon BuildRopeRibbon(const std::vector<TVec2>& points) {
    TRopeRibbon ribbon;
    if (points.size() < 2) return ribbon;
    const size_t segments = points.size() - 1;

    // Each point's half-width vector is the mean of the unit perpendiculars
    // of the segments it joins, so neighbouring quads share their corners.
    // The first point sees only its own segment, the last only the one before.
    std::vector<TVec2> halfWidths(points.size());
    std::vector<float> lengths(segments);
    TVec2 previousPerpendicular;
    for (size_t k = 0; k < segments; ++k) {
        const TVec2 d = points[k] - points[k + 1];
        lengths[k] = static_cast<float>(d.Length());
        const TVec2 perpendicular = Normalized(QuarterTurn(d, 9));
        halfWidths[k] = Normalized((perpendicular + previousPerpendicular) * 0.5) * TRopeRibbon::kHalfWidth;
        previousPerpendicular = perpendicular;
    }
    halfWidths[segments] = previousPerpendicular * TRopeRibbon::kHalfWidth;

    ribbon.vertices.reserve(segments * 12);
    ribbon.texCoords.reserve(segments * 8);
    auto corner = [&](size_t k, bool left, float t) {
        const TVec2& p = points[k];
        const TVec2 side = left ? halfWidths[k] : -halfWidths[k];
        ribbon.vertices.insert(ribbon.vertices.end(),
                               {static_cast<float>(p.x + side.x), 0.0f, static_cast<float>(p.y + side.y)});
        ribbon.texCoords.insert(ribbon.texCoords.end(), {left ? 0.0f : 1.0f, t});
    };
    float t = 0.0f;
    for (size_t k = 0; k < segments; ++k) {
        const float next = t + lengths[k] * TRopeRibbon::kTexturePerUnit;
        corner(k, true, t);
        corner(k + 1, true, next);
        corner(k + 1, false, next);
        corner(k, false, t);
        t = next;
    }
    return ribbon;
}
