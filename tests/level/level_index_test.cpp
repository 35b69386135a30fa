// The level index must give exactly the scan's answers. These tests check
// the three things that rests on: the boxes the callers ask about hold every
// record their tests can accept (including the tolerance bands of those
// tests), the index visits every record of such a box in scan order, and
// the collision query through the index matches the scan on random levels.
#include "level/level_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "level/collision.h"
#include "level/level.h"
#include "level/scene_writer.h"
#include "tests/support/random_level.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using random_level::TRandom;

// Unlike ==, this tells 0.0 from -0.0 and accepts a NaN against the same NaN, so it compares
// results down to the last bit.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A t below 0 or above 1 gives a point on the line beyond a or b; callers use that to place points
// past a segment's ends.
TVec2 Along(const TVec2& a, const TVec2& b, double t) { return a + (b - a) * t; }

// The direction from a to b turned by a quarter: for (0, 0) to (10, 0) it is (0, 1). Equal points
// get (0, 1) as well, which avoids a division by zero for triangles with repeated corners.
TVec2 UnitNormal(const TVec2& a, const TVec2& b) {
    const TVec2 d = b - a;
    const double length = d.Length();
    return length == 0.0 ? TVec2(0, 1) : TVec2(-d.y / length, d.x / length);
}

// Triangles of many scales and shapes: plain, slivers, collinear, with
// repeated corners.
std::vector<std::tuple<TVec2, TVec2, TVec2>> Triangles(TRandom& random, int count) {
    std::vector<std::tuple<TVec2, TVec2, TVec2>> triangles;
    // Corners spread up to the scale around an origin up to 1000 away, so the smallest triangles
    // have sides far shorter than their coordinates and rounding counts most there.
    const double scales[] = {1e-3, 1.0, 60.0, 400.0, 1e5};
    for (int i = 0; i < count; ++i) {
        const double scale = scales[random.Int(0, 4)];
        const TVec2 origin(random.Uniform(-1000, 1000), random.Uniform(-1000, 1000));
        auto corner = [&] { return origin + TVec2(random.Uniform(-scale, scale), random.Uniform(-scale, scale)); };
        TVec2 a = corner(), b = corner(), c = corner();
        switch (random.Int(0, 5)) {
            case 0:  // c on the line through a and b
                c = Along(a, b, random.Uniform(-0.5, 1.5));
                break;
            case 1:  // a sliver
                c = Along(a, b, random.Uniform(0, 1)) + UnitNormal(a, b) * (scale * 1e-6);
                break;
            case 2:  // two corners alike
                b = a;
                break;
            case 3:  // a right angle on the axes
                // Two sides now lie on the edges of the triangle's own box, so points just beyond
                // them are beyond that box too.
                b = TVec2(c.x, a.y);
                break;
            default:
                break;
        }
        triangles.emplace_back(a, b, c);
    }
    return triangles;
}

// Points PointInTriangle decides by its tolerance: beside the sides and
// their extensions at distances around the width of the tolerance band,
// and next to the corners. `outside` tells those placed clearly outside.
struct TNearPoint {
    TVec2 p;
    // Set only where a point clearly lies beyond a side; false says nothing.
    bool outside = false;
};

// Gives 72 points per triangle: for each of 3 sides, 10 offsets to either side of the line, and 4
// points around each of 3 corners. Offsets along the sides grow with the triangle; those at the
// corners are absolute lengths.
std::vector<TNearPoint> PointsNear(TRandom& random, const TVec2& a, const TVec2& b, const TVec2& c) {
    std::vector<TNearPoint> points;
    const TVec2 corners[] = {a, b, c};
    const double longest = std::max({Distance(a, b), Distance(b, c), Distance(c, a)});
    const double offsets[] = {0.0, 1e-9, 1e-6, 1e-5, 3e-5, 6e-5, 1e-4, 1.3e-4, 2e-4, 1e-3};
    for (int side = 0; side < 3; ++side) {
        const TVec2& x = corners[side];
        const TVec2& y = corners[(side + 1) % 3];
        const TVec2& z = corners[(side + 2) % 3];
        const TVec2 normal = UnitNormal(x, y);
        // The third corner's side of the line; 0 for a flat triangle.
        const double inward = (z - x).Dot(normal);
        for (double offset : offsets) {
            for (int sign : {-1, 1}) {
                const double t = random.Uniform(-0.05, 1.05);
                const double distance = sign * offset * std::max(longest, 1e-9);
                // The point is beyond the side when its distance and the third corner's have
                // opposite signs: with inward 3 and distance -0.04 the product is negative.
                // Offsets below 1e-5 and nearly flat triangles are left out, since the side is not
                // clear there.
                const bool outside = offset >= 1e-5 && std::fabs(inward) > 1e-3 * longest && distance * inward < 0;
                points.push_back({Along(x, y, t) + normal * distance, outside});
            }
        }
    }
    for (const TVec2& corner : corners) {
        for (double reach : {1e-7, 5e-6, 2e-5, 1e-4}) {
            points.push_back({corner + TVec2(random.Uniform(-reach, reach), random.Uniform(-reach, reach))});
        }
    }
    return points;
}

// One seed settles the level and, as tests go on drawing from the same generator, their queries
// too. The index is built last, from the finished scene.
struct TLevelFixture {
    explicit TLevelFixture(uint64_t seed, int shapes = 60, double extent = 600) : random(seed) {
        random_level::AddRandomShapes(scene, random, shapes, extent);
        index.Build(scene);
    }
    TRandom random;
    TScene scene;
    TLevelIndex index;
};

// Every segment of the scan, with its place in scan order.
std::vector<TLevelSegment> ScanSegments(const TScene& scene) {
    std::vector<TLevelSegment> segments;
    ForEachLevelSegment(scene, [&](const TLevelSegment& s) {
        segments.push_back(s);
        return true;
    });
    return segments;
}

using TRecordKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// Turns a record's three indices into its place in the scan, so that visits by the index can be
// compared as plain increasing numbers.
std::map<TRecordKey, size_t> ScanRanks(const std::vector<TLevelSegment>& segments) {
    std::map<TRecordKey, size_t> ranks;
    for (size_t i = 0; i < segments.size(); ++i) {
        ranks[{segments[i].shapeIndex, segments[i].splineIndex, segments[i].segmentIndex}] = i;
    }
    return ranks;
}

}  // namespace

// The bounds may hold points the angle test refuses, which costs only time; a point accepted
// outside them would be lost to a caller that looks only in the box. Hence refused points are
// skipped. The counters show that the samples do reach the band where the bounds have to be wider
// than the triangle.
TEST(LevelIndex, TriangleBoundsHoldEveryPointTheAngleTestAccepts) {
    TRandom random(11);
    int acceptedOutside = 0;
    int acceptedOutsideTheBox = 0;
    for (const auto& [a, b, c] : Triangles(random, 6000)) {
        const TPlaneBox bounds = PointInTriangleBounds(a, b, c);
        const TPlaneBox plain = TPlaneBox::Around(a, b, c);
        for (const TNearPoint& near : PointsNear(random, a, b, c)) {
            const TVec2& p = near.p;
            if (!PointInTriangle(p, a, b, c)) continue;
            ASSERT_TRUE(bounds.Holds(p)) << "a (" << a.x << ", " << a.y << ") b (" << b.x << ", " << b.y << ") c ("
                                         << c.x << ", " << c.y << ") p (" << p.x << ", " << p.y << ")";
            acceptedOutside += near.outside;
            acceptedOutsideTheBox += !plain.Holds(p);
        }
    }
    // The tolerance band beyond the sides, and beyond the triangle's box, is really met.
    EXPECT_GT(acceptedOutside, 1000);
    EXPECT_GT(acceptedOutsideTheBox, 100);
}

// Draws 200,000 pairs of segment and body, many placed where rounding decides. For those the exact
// test accepts, the reach computed beforehand must let the index find the segment. Refused pairs
// prove nothing and are skipped; the final count makes sure that more than a tenth were accepted.
TEST(LevelIndex, ReachHoldsEverySegmentTheCollisionTestAccepts) {
    TRandom random(12);
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
        const double scale = random.Chance(0.5) ? 50.0 : 5000.0;
        TVec2 a(random.Uniform(-scale, scale), random.Uniform(-scale, scale));
        // Three in ten segments are exactly level: b takes its y from a, and both round to the
        // same float.
        TVec2 b = random.Chance(0.3) ? a + TVec2(random.Uniform(-scale, scale), 0.0)
                                     : TVec2(random.Uniform(-scale, scale), random.Uniform(-scale, scale));
        // Level points are floats.
        a = TVec2(TVec2f(a));
        b = TVec2(TVec2f(b));
        // Rounding can bring the two points together, and the scan gives no segment of zero
        // length.
        if (a == b) continue;
        const TVec2 normal = UnitNormal(a, b);
        TCollisionBody body;
        if (random.Chance(0.5)) {
            // A ball just within or beyond reach of the segment.
            body.kind = kCollideDisc;
            body.radius = random.Chance(0.9) ? 5.0 : random.Uniform(0, 30);
            body.velocity = TVec2(random.Uniform(-20, 20), random.Uniform(-20, 20));
            const double reach = body.velocity.Length() + body.radius;
            const double t = random.Uniform(-0.2, 1.2);
            // Off by at most 1e-6 of the reach, or in half the cases 1e-14: for a reach of 10 that
            // is 1e-5 or 1e-13.
            const double closeness = 1.0 + random.Uniform(-1e-6, 1e-6) * (random.Chance(0.5) ? 1e-8 : 1.0);
            body.position = Along(a, b, t) + normal * (reach * closeness * (random.Chance(0.5) ? 1 : -1));
        } else {
            body.kind = kCollidePoint;
            const TVec2 direction = b - a;
            switch (random.Int(0, 4)) {
                case 4: {  // a few steps of rounding beside one of its ends
                    const TVec2 end = random.Chance(0.5) ? a : b;
                    TVec2 beside = end;
                    const int steps = random.Int(-4, 4);
                    double& moved = random.Chance(0.5) ? beside.x : beside.y;
                    // Each call moves the coordinate to the next double, up or down by the sign of
                    // steps. With steps 0 the loop body does not run, so 0 * INFINITY, a NaN, is
                    // not used.
                    for (int k = 0; k < std::abs(steps); ++k) moved = std::nextafter(moved, steps * INFINITY);
                    // Half of the paths run straight along the axis that was not moved, so the few
                    // rounding steps lie squarely across the path.
                    const TVec2 path = random.Chance(0.5) ? TVec2(random.Uniform(-20, 20), random.Uniform(-20, 20))
                                                          : (&moved == &beside.x ? TVec2(0, 10) : TVec2(10, 0));
                    // Starting a random part of the path back makes the path pass through the
                    // chosen point.
                    body.position = beside - path * random.Uniform(0, 1);
                    body.velocity = path;
                    break;
                }
                case 0: {  // across the segment near one of its ends
                    const TVec2 at = Along(
                        a, b, random.Chance(0.5) ? random.Uniform(-1e-9, 1e-9) : 1.0 + random.Uniform(-1e-9, 1e-9));
                    const TVec2 path(random.Uniform(-20, 20), random.Uniform(-20, 20));
                    body.position = at - path * random.Uniform(0, 1);
                    body.velocity = path;
                    break;
                }
                case 1: {  // along the segment's line, from far away, all but parallel
                    const double t = random.Uniform(-30, 30);
                    body.position = Along(a, b, t);
                    // A turn of 1e-13 shifts the path by only about that fraction of the distance
                    // travelled, so whether and where it crosses the segment's line is left to
                    // rounding.
                    const double turn = random.Chance(0.5) ? 0.0 : random.Uniform(-1e-13, 1e-13);
                    body.velocity = (direction + TVec2(-direction.y, direction.x) * turn) * random.Uniform(0.01, 0.5);
                    break;
                }
                case 2: {  // straight up or sideways
                    body.position = Along(a, b, random.Uniform(-0.1, 1.1)) +
                                    TVec2(random.Uniform(-20, 20), random.Uniform(-20, 20));
                    const double speed = random.Uniform(-15, 15);
                    body.velocity = random.Chance(0.5) ? TVec2(0, speed) : TVec2(speed, 0);
                    break;
                }
                default: {  // ending just short of or on the segment
                    const TVec2 at = Along(a, b, random.Uniform(0, 1));
                    const TVec2 path = normal * random.Uniform(1, 20);
                    // The path is 1 to 20 long and square to the segment; a factor over 1 leaves
                    // its end short of the segment, one under 1 carries it across, by at most
                    // 1e-12 of the path.
                    body.position = at - path * (1.0 + random.Uniform(-1e-12, 1e-12));
                    body.velocity = path;
                    break;
                }
            }
        }
        TVec2 contact;
        if (!SegmentReached(body, a, b, contact)) continue;
        ++accepted;
        const double largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
        const TSegmentReach reach = ReachOf(body, Distance(a, b), largest);
        // A segment counts as found in three ways: the box is not tame, in which case the index
        // visits everything; the box meets the segment's own; or the segment is nearly parallel to
        // the path, which ReachOf flags apart from the box.
        const bool held =
            !reach.box.IsTame() || reach.box.MeetsBoxOf(a, b) || (reach.alongPath && NearlyParallel(b - a, reach.path));
        ASSERT_TRUE(held) << "kind " << body.kind << " a (" << a.x << ", " << a.y << ") b (" << b.x << ", " << b.y
                          << ") position (" << body.position.x << ", " << body.position.y << ") velocity ("
                          << body.velocity.x << ", " << body.velocity.y << ")";
    }
    EXPECT_GT(accepted, 20000);
}

// Compares the index with a plain walk over the scene, for segments and then for outline points.
// The index may visit more than the box holds; it must not leave out, repeat or reorder records.
TEST(LevelIndex, VisitsEverySegmentAndPointOfABoxInScanOrder) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Gives 20, 50, 80 or 110 shapes; every third seed packs them into an extent of 60 instead
        // of 800, so that many records lie close together.
        TLevelFixture level(seed, 20 + 30 * static_cast<int>(seed % 4), seed % 3 == 0 ? 60 : 800);
        const std::vector<TLevelSegment> segments = ScanSegments(level.scene);
        const std::map<TRecordKey, size_t> ranks = ScanRanks(segments);
        std::vector<TRecordKey> points;
        ForEachOutlinePoint(level.scene,
                            [&](uint32_t s, uint32_t k, uint32_t i, const TVec2&) { points.emplace_back(s, k, i); });
        ASSERT_FALSE(segments.empty());
        // Handed to every query as the last one left it, so the visits must not depend on it being
        // empty.
        std::vector<uint32_t> scratch;
        for (int query = 0; query < 300; ++query) {
            // A box around a point of some segment, often no larger than the point.
            const TLevelSegment& target = level.random.Pick(segments);
            const TVec2 inside = Along(target.a, target.b, level.random.Uniform(0, 1));
            const double reach = level.random.Chance(0.3) ? 0.0 : level.random.Uniform(0, 200);
            TPlaneBox box{inside - TVec2(level.random.Uniform(0, reach), level.random.Uniform(0, reach)),
                          inside + TVec2(level.random.Uniform(0, reach), level.random.Uniform(0, reach))};

            std::vector<size_t> visited;
            level.index.ForEachSegmentIn(box, nullptr, scratch, [&](const TLevelSegment& s) {
                const auto found = ranks.find({s.shapeIndex, s.splineIndex, s.segmentIndex});
                EXPECT_NE(found, ranks.end());
                EXPECT_TRUE(s.a == segments[found->second].a && s.b == segments[found->second].b);
                EXPECT_EQ(s.deadly, segments[found->second].deadly);
                visited.push_back(found->second);
                return true;
            });
            ASSERT_TRUE(std::is_sorted(visited.begin(), visited.end()));
            // Sorted with no equal neighbours means that no rank comes twice; the binary searches
            // below also rely on the order.
            ASSERT_EQ(std::adjacent_find(visited.begin(), visited.end()), visited.end());
            for (size_t rank = 0; rank < segments.size(); ++rank) {
                // Every segment with one of its sampled points in the box.
                bool inBox = false;
                // Five samples can miss a segment that crosses the box between them, so this check
                // demands only what is certain.
                for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
                    inBox |= box.Holds(Along(segments[rank].a, segments[rank].b, t));
                if (inBox) {
                    ASSERT_TRUE(std::binary_search(visited.begin(), visited.end(), rank))
                        << "seed " << seed << " segment " << rank;
                }
            }
            // The box was drawn around a point of this segment, so it must turn up even if no
            // sample fell inside. With a single-point box, rounding may have put that point a
            // little beside the segment.
            ASSERT_TRUE(std::binary_search(visited.begin(), visited.end(),
                                           ranks.at({target.shapeIndex, target.splineIndex, target.segmentIndex})));

            // Points, with a second box somewhere else.
            const TPlaneBox other{box.lower + TVec2(300, -50), box.upper + TVec2(300, -50)};
            std::vector<TRecordKey> seen;
            // Both boxes go into one call; where they overlap a point must still come only once,
            // in scan order.
            level.index.ForEachPointIn({box, other}, scratch, [&](uint32_t s, uint32_t k, uint32_t i, const TVec2& p) {
                EXPECT_TRUE(p == TVec2(level.scene.shapes[s].splines[k].points[i]));
                seen.emplace_back(s, k, i);
            });
            ASSERT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
            for (const TRecordKey& key : points) {
                const TVec2 p(level.scene.shapes[std::get<0>(key)].splines[std::get<1>(key)].points[std::get<2>(key)]);
                if (box.Holds(p) || other.Holds(p)) {
                    ASSERT_TRUE(std::binary_search(seen.begin(), seen.end(), key)) << "seed " << seed;
                }
            }
        }
    }
}

TEST(LevelIndex, PointsBeyondTheGridAndBoxesItCannotNarrow) {
    using fixtures::Shape;
    using fixtures::Spline;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TScene scene;
    // Five segments: one near, three with an end that is not a number, infinite or 1e30, and one
    // far off. The three odd ones cannot be placed by their coordinates and are visited for every
    // box.
    scene.shapes.push_back(Shape("near", {Spline({{0, 0, 0}, {10, 0, 0}})}));
    scene.shapes.push_back(Shape("odd", {Spline({{nan, 0, 5}, {20, 0, 5}}), Spline({{1e30f, 0, 0}, {20, 0, 9}}),
                                         Spline({{-inf, 0, 0}, {30, 0, 0}})}));
    scene.shapes.push_back(Shape("far", {Spline({{500, 0, 500}, {510, 0, 500}})}));
    TLevelIndex index;
    index.Build(scene);
    const size_t all = ScanSegments(scene).size();
    ASSERT_EQ(all, 5u);

    struct TCase {
        const char* what;
        TPlaneBox box;
        size_t visits;
    };
    const TCase cases[] = {
        {"a box far from every placed segment: the odd ones only", {{-100, 200}, {-90, 210}}, 3},
        {"an empty box: the odd ones only", TPlaneBox::Nothing(), 3},
        {"a box around the first: it and the odd ones", {{4, -1}, {5, 1}}, 4},
        {"not a number: everything", {{NAN, 0}, {1, 1}}, all},
        {"beyond the limit: everything", {{-1e16, 0}, {1, 1}}, all},
        {"everything", TPlaneBox::Everything(), all},
    };
    std::vector<uint32_t> scratch;
    for (const TCase& c : cases) {
        size_t visits = 0;
        index.ForEachSegmentIn(c.box, nullptr, scratch, [&](const TLevelSegment&) {
            ++visits;
            return true;
        });
        // Here the count must match exactly: an index that visited everything would pass the test
        // above but give 5 instead of 3 or 4.
        EXPECT_EQ(visits, c.visits) << c.what;
    }
}

// The index follows the scene: a load that succeeds builds it, Clear drops it, and a load that
// fails must not leave one behind.
TEST(LevelIndex, BuiltByLoadDroppedByClear) {
    TTempDir dir;
    TScene scene;
    scene.shapes.push_back(fixtures::Shape("wall", {fixtures::Spline({{0, 0, 0}, {10, 0, 0}})}));
    ASSERT_TRUE(SaveScene(scene, dir.File("level.dme")));
    dir.Write("broken.dme", "DMEx");

    TLevel level;
    ASSERT_EQ(level.Load(dir.File("level.dme")), kSceneLoaded);
    EXPECT_TRUE(level.index.IsBuilt());
    level.Clear();
    EXPECT_FALSE(level.index.IsBuilt());
    EXPECT_NE(level.Load(dir.File("broken.dme")), kSceneLoaded);
    EXPECT_FALSE(level.index.IsBuilt());
}

// The collision query through the index against the scan, on random levels
// and bodies, many of them placed where rounding decides.
TEST(CollisionIndex, SameHitsAndEventsAsTheScan) {
    int hits = 0;
    int deaths = 0;
    for (uint64_t seed = 100; seed < 116; ++seed) {
        // Sixteen seeds with 6000 bodies each make 96,000 comparisons; odd seeds crowd the 40
        // shapes into an extent of 300, even ones spread them over 1500.
        TLevelFixture level(seed, 40, seed % 2 ? 300 : 1500);
        const std::vector<TLevelSegment> segments = ScanSegments(level.scene);
        TRandom& random = level.random;
        std::vector<uint32_t> scratch;
        for (int i = 0; i < 6000; ++i) {
            TCollisionBody body;
            body.kind = random.Chance(0.5) ? kCollideDisc : kCollidePoint;
            body.radius = random.Chance(0.9) ? 5.0 : random.Uniform(-5, 40);
            const TLevelSegment& near = random.Pick(segments);
            const TVec2 direction = near.b - near.a;
            switch (random.Int(0, 6)) {
                case 0:  // anywhere
                    body.position = TVec2(random.Uniform(-1600, 1600), random.Uniform(-1600, 1600));
                    body.velocity = TVec2(random.Uniform(-30, 30), random.Uniform(-30, 30));
                    break;
                case 1: {  // at the edge of reach of some segment
                    body.velocity = TVec2(random.Uniform(-10, 10), random.Uniform(-10, 10));
                    const double reach = body.velocity.Length() + body.radius;
                    // Kind and placement are drawn apart, so a hook can land here too; for a ball
                    // the distance is within 1e-9 of its reach, relatively.
                    body.position = Along(near.a, near.b, random.Uniform(-0.1, 1.1)) +
                                    UnitNormal(near.a, near.b) * (reach * (1.0 + random.Uniform(-1e-9, 1e-9)));
                    break;
                }
                case 2:  // along a segment's line
                    body.position = Along(near.a, near.b, random.Uniform(-20, 20));
                    body.velocity = direction * random.Uniform(-0.3, 0.3);
                    break;
                case 3:  // straight up or sideways
                    body.position = Along(near.a, near.b, random.Uniform(0, 1)) + TVec2(random.Uniform(-9, 9), 0);
                    body.velocity =
                        random.Chance(0.5) ? TVec2(0, random.Uniform(-12, 12)) : TVec2(random.Uniform(-12, 12), 0);
                    break;
                case 4:  // through an end point
                    body.velocity = TVec2(random.Uniform(-12, 12), random.Uniform(-12, 12));
                    body.position = (random.Chance(0.5) ? near.a : near.b) - body.velocity * random.Uniform(0, 1);
                    break;
                case 5:  // fast, or at rest
                    body.position = Along(near.a, near.b, random.Uniform(0, 1));
                    body.velocity =
                        random.Chance(0.5) ? TVec2() : TVec2(random.Uniform(-900, 900), random.Uniform(-900, 900));
                    break;
                default: {  // values the index cannot narrow
                    // The squares of 1e300 and 1e-250 leave a double's range, to infinity and to
                    // zero. One of these values replaces a single component below, and the others
                    // stay ordinary.
                    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(), 1e300, 1e-250, -1e17};
                    body.position = Along(near.a, near.b, random.Uniform(0, 1));
                    body.velocity = TVec2(random.Uniform(-5, 5), random.Uniform(-5, 5));
                    (random.Chance(0.5) ? body.velocity.x : body.position.y) = odd[random.Int(0, 4)];
                    break;
                }
            }
            TEventQueue scanEvents, indexEvents;
            THitInfo scanHit, indexHit;
            // The same preset on both sides: if one query wrote a contact on a miss and the other
            // did not, the comparison below would show it.
            scanHit.contact = indexHit.contact = {-7, -7};
            const bool scanned = CollideWithLevel(level.scene, body, scanEvents, scanHit);
            const bool indexed = CollideWithLevel(level.index, body, indexEvents, indexHit, scratch);
            ASSERT_EQ(scanned, indexed) << "seed " << seed << " body " << i;
            ASSERT_EQ(scanHit.shapeIndex, indexHit.shapeIndex);
            ASSERT_EQ(scanHit.splineIndex, indexHit.splineIndex);
            ASSERT_EQ(scanHit.segmentIndex, indexHit.segmentIndex);
            ASSERT_TRUE(SameBits(scanHit.contact.x, indexHit.contact.x) &&
                        SameBits(scanHit.contact.y, indexHit.contact.y));
            // The counts must agree before the loop indexes both lists by e.
            ASSERT_EQ(scanEvents.Count(), indexEvents.Count()) << "seed " << seed << " body " << i;
            for (size_t e = 0; e < scanEvents.Count(); ++e) {
                ASSERT_EQ(scanEvents.Pending()[e].kind, indexEvents.Pending()[e].kind);
            }
            hits += scanned;
            deaths += static_cast<int>(scanEvents.Count());
        }
    }
    // Without these floors the test would pass even if nearly every body missed and the two
    // queries had little to compare.
    EXPECT_GT(hits, 5000);
    EXPECT_GT(deaths, 1000);
}
