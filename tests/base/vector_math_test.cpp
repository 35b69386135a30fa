/*
 * Checks the plane-vector and geometry helpers on small inputs whose answers can be worked out by
 * hand, such as 3-4-5 triangles. The tests share no state and can run in any order. Their weight
 * is on boundaries: near-zero lengths, the wrap of an angle at a full turn, end points, touching
 * shapes and degenerate segments.
 */
#include "base/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VectorMath, NormalizeFlushesAndGuards) {
    struct TCase {
        TVec2 in;
        TVec2 out;
    };
    const TCase cases[] = {
        {{0, 0}, {0, 0}},
        {{3, 4}, {0.6, 0.8}},
        {{0, -4}, {0, -1}},
        {{1e-6, 0}, {1e-6, 0}},  // below the length threshold: unchanged
        {{1, 1e-7}, {1, 0}},     // the tiny component is flushed
        {{-5, 0}, {-1, 0}},
    };
    TVec2 v{3, 4};
    Normalize(v);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    for (const TCase& c : cases) {
        TVec2 v = c.in;
        Normalize(v);
        EXPECT_NEAR(v.x, c.out.x, 1e-14) << c.in.x << "," << c.in.y;
        EXPECT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
    }
    // This is 1e-5 rounded to a float and widened again, so the double 1e-5 would not compare
    // equal.
    EXPECT_EQ(kNormalizeEpsilon, 9.999999747378752e-06);
}

TEST(VectorMath, BearingIsInZeroToTwoPi) {
    const double pi = 3.141592653589793;
    struct TCase {
        TVec2 to;
        double bearing;
    };
    // Bearings start at +y and grow towards +x; a zero offset gives 0.
    const TCase cases[] = {{{0, 1}, 0.0}, {{1, 0}, pi / 2}, {{0, -1}, pi}, {{-1, 0}, 3 * pi / 2}, {{0, 0}, 0.0}};
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(Bearing({0, 0}, c.to), c.bearing) << c.to.x << "," << c.to.y;
    }
    // The angle is a hair below zero, and adding a full turn to it rounds to exactly kTwoPi, which
    // the half-open range excludes.
    const double nearlyUp = Bearing({0, 0}, {-1e-300, 1});
    EXPECT_GE(nearlyUp, 0.0);
    EXPECT_LT(nearlyUp, kTwoPi);
}

TEST(VectorMath, ClosestPointOnSegment) {
    // The helper sets this to 1 before the segment's start and 2 past its end. Between them it
    // leaves the value alone, as the 7 below shows, so callers must initialise it.
    int where = 0;
    EXPECT_EQ(ClosestPointOnSegment({0, 0}, {10, 0}, {15, 3}, where), TVec2(10, 0));
    EXPECT_EQ(where, 2);
    where = 0;
    EXPECT_EQ(ClosestPointOnSegment({0, 0}, {10, 0}, {-2, 3}, where), TVec2(0, 0));
    EXPECT_EQ(where, 1);
    where = 7;
    EXPECT_EQ(ClosestPointOnSegment({0, 0}, {10, 0}, {4, -3}, where), TVec2(4, 0));
    EXPECT_EQ(where, 7);
}

TEST(VectorMath, PointInTriangleAngleSum) {
    const TVec2 a{0, 0}, b{10, 0}, c{0, 10};
    EXPECT_TRUE(PointInTriangle({10.0 / 3, 10.0 / 3}, a, b, c));  // centroid
    EXPECT_TRUE(PointInTriangle({5, 0}, a, b, c));                // on an edge
    EXPECT_FALSE(PointInTriangle({5, -0.1}, a, b, c));            // just outside
    EXPECT_FALSE(PointInTriangle({20, 20}, a, b, c));
}

TEST(VectorMath, CircleOverlapsBox) {
    // The box extends in x and z; the circle's second coordinate is measured against z.
    const TVec3f lower{0, 0, 0}, upper{10, 0, 10};
    EXPECT_TRUE(CircleOverlapsBox(5, 5, 1, lower, upper));     // centre inside
    EXPECT_TRUE(CircleOverlapsBox(5, 12, 2, lower, upper));    // above, reaching the top
    EXPECT_FALSE(CircleOverlapsBox(5, 12.5, 2, lower, upper));
    EXPECT_TRUE(CircleOverlapsBox(13, 14, 5, lower, upper));   // corner at exactly r (3-4-5)
    EXPECT_FALSE(CircleOverlapsBox(13, 14, 4.9f, lower, upper));  // both near-tests pass, corner too far
    EXPECT_FALSE(CircleOverlapsBox(-3, 5, 2, lower, upper));
}

TEST(VectorMath, SegmentIntersection) {
    TVec2 out;
    ASSERT_TRUE(SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, out));
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 5.0);
    EXPECT_TRUE(SegmentIntersection({0, 0}, {10, 0}, {10, 0}, {10, 5}, out));  // meeting at end points
    EXPECT_EQ(out, TVec2(10, 0));
    // Parallel segments report no intersection even when they share points.
    EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {5, 0}, {15, 0}, out));  // collinear overlap
    EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {5, 1}, {5, 5}, out));
    EXPECT_FALSE(SegmentIntersection({0, 0}, {0, 0}, {0, 0}, {1, 1}, out));   // degenerate
}

TEST(VectorMath, QuarterTurn) {
    // Nine units make a quarter turn, from +x towards +y.
    EXPECT_EQ(QuarterTurn({1, 0}, 9), TVec2(0, 1));
    EXPECT_EQ(QuarterTurn({1, 0}, 18), TVec2(-1, 0));
    EXPECT_EQ(QuarterTurn({1, 0}, 27), TVec2(0, -1));
    EXPECT_EQ(QuarterTurn({1, 0}, 0), TVec2(1, 0));
}

TEST(VectorMath, SceneToPlaneMapping) {
    // The scene's z becomes the plane's y, and its y is dropped.
    const TVec2 p(TVec3f{1.5f, 99.0f, -2.0f});
    EXPECT_EQ(p, TVec2(1.5, -2.0));
    EXPECT_EQ(UnitCopy({0, 2}), TVec2(0, 1));
    EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5.0);
}
