#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/rope_ribbon.h"

namespace {
constexpr double kDiagonal = 2.5 / 1.4142135623730951;  // 2.5 along a 45-degree direction

struct TRopeCase {
    const char* name;
    std::vector<TVec2> points;
    // Expected by hand: the half-width vector and texture coordinate t of each point.
    std::vector<TVec2> halfWidths;
    std::vector<float> t;
};

void ExpectCorner(const TRopeRibbon& ribbon, size_t corner, const TVec2& at, float s, float t) {
    SCOPED_TRACE(testing::Message() << "corner " << corner);
    EXPECT_NEAR(ribbon.vertices[corner * 3], at.x, 1e-4);
    EXPECT_EQ(ribbon.vertices[corner * 3 + 1], 0.0f);
    EXPECT_NEAR(ribbon.vertices[corner * 3 + 2], at.y, 1e-4);
    EXPECT_EQ(ribbon.texCoords[corner * 2], s);
    EXPECT_NEAR(ribbon.texCoords[corner * 2 + 1], t, 1e-6f);
}
}  // namespace

// The half-width of a point is the mean of the unit perpendiculars (-d.y, d.x)
// of the segments d = P(k) - P(k+1) it joins, made 2.5 long; quads run
// left(k), left(k+1), right(k+1), right(k), with left = P + h.
TEST(RopeRibbon, QuadsAreMitredAndTheTextureAdvancesATenthPerUnit) {
    const TRopeCase cases[] = {
        {"straight up", {{0, 0}, {0, 10}}, {{2.5, 0}, {2.5, 0}}, {0.0f, 1.0f}},
        {"straight, off the origin", {{100, 40}, {103, 44}}, {{2.0, -1.5}, {2.0, -1.5}}, {0.0f, 0.5f}},
        {"right then up", {{0, 0}, {10, 0}, {10, 10}}, {{0, -2.5}, {kDiagonal, -kDiagonal}, {2.5, 0}},
         {0.0f, 1.0f, 2.0f}},
        {"three bends",
         {{0, 0}, {0, 20}, {-5, 20}, {-5, 35}},
         {{2.5, 0}, {kDiagonal, kDiagonal}, {kDiagonal, kDiagonal}, {2.5, 0}},
         {0.0f, 2.0f, 2.5f, 4.0f}},
    };
    for (const TRopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRopeRibbon ribbon = BuildRopeRibbon(c.points);
        const size_t quads = c.points.size() - 1;
        ASSERT_EQ(ribbon.QuadCount(), quads);
        ASSERT_EQ(ribbon.vertices.size(), quads * 4 * 3);
        ASSERT_EQ(ribbon.texCoords.size(), quads * 4 * 2);
        for (size_t k = 0; k < quads; ++k) {
            const TVec2& p = c.points[k];
            const TVec2& q = c.points[k + 1];
            const TVec2& hp = c.halfWidths[k];
            const TVec2& hq = c.halfWidths[k + 1];
            ExpectCorner(ribbon, 4 * k + 0, p + hp, 0.0f, c.t[k]);
            ExpectCorner(ribbon, 4 * k + 1, q + hq, 0.0f, c.t[k + 1]);
            ExpectCorner(ribbon, 4 * k + 2, q - hq, 1.0f, c.t[k + 1]);
            ExpectCorner(ribbon, 4 * k + 3, p - hp, 1.0f, c.t[k]);
        }
    }
}

TEST(RopeRibbon, FewerThanTwoPointsGiveNothing) {
    EXPECT_EQ(BuildRopeRibbon({}).QuadCount(), 0u);
    EXPECT_TRUE(BuildRopeRibbon({{3, 4}}).vertices.empty());
}
