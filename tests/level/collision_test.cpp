/*
 * Places balls and hooks in small hand-built scenes and checks what CollideWithLevel returns,
 * writes into the hit and posts as events. Outlines mostly pass through P, so the plane's second
 * coordinate is the scene's z. A solid segment ends the scan with a hit; a deadly one only posts
 * an event and the scan goes on. Bounce works from a hit that an earlier query filled, so those
 * tests assert the hit first. ForEachLevelSegment serves to count the segments a scene yields.
 */
#include "level/collision.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixtures.h"

using namespace fixtures;

namespace {

// Outline points are given in the plane: (x, z) with the scene's y set to
// something the plane must ignore.
TVec3f P(float x, float z) { return {x, 123.0f, z}; }

TCollisionBody Ball(TVec2 position, TVec2 velocity = {}, double radius = 5.0) {
    return {position, velocity, radius, kCollideDisc};
}

// The radius plays no part for a point: in the path tests a hook that stops 0.1 short of the floor
// misses it.
TCollisionBody Hook(TVec2 position, TVec2 velocity) { return {position, velocity, 5.0, kCollidePoint}; }

std::vector<int32_t> Kinds(const TEventQueue& events) {
    std::vector<int32_t> kinds;
    for (const TGameEvent& event : events.Pending()) kinds.push_back(event.kind);
    return kinds;
}

// One horizontal solid segment along z = 0 from x = -100 to 100.
TScene Floor() {
    TScene scene;
    scene.shapes.push_back(Shape("floor", {Spline({P(-100, 0), P(100, 0)})}));
    return scene;
}

}  // namespace

TEST(Collision, BallReachIsRadiusPlusSpeedStrictly) {
    const TScene scene = Floor();
    struct TCase {
        double height;
        TVec2 velocity;
        bool hit;
    };
    // Reach is 5 plus the speed, whatever the direction: at speed 1 a ball 5.9 away hits even
    // though it moves along the floor, and one exactly 6.0 away misses.
    const TCase cases[] = {
        {4.9, {0, 0}, true}, {5.0, {0, 0}, false}, {5.9, {1, 0}, true}, {6.0, {0, -1}, false}, {-4.9, {0, 0}, true},
    };
    for (const TCase& c : cases) {
        TEventQueue events;
        THitInfo hit;
        EXPECT_EQ(CollideWithLevel(scene, Ball({3, c.height}, c.velocity), events, hit), c.hit) << c.height;
        if (c.hit) {
            EXPECT_EQ(hit.contact, TVec2(3, 0));
        }
        EXPECT_TRUE(events.Empty());
    }
}

TEST(Collision, DeadlySegmentsPostEventsOnTheWayToTheFirstSolidHit) {
    // From the origin the two DEATHTRAP segments are 3 and about 3.98 away, the solid one 1 and
    // the last one 2, all within the reach of 5.
    TScene scene;
    scene.shapes.push_back(Shape("DEATHTRAP", {Spline({P(-10, 3), P(10, 3), P(0, 4)})}));
    scene.shapes.push_back(Shape("near solid", {Spline({P(-10, -1), P(10, -1)})}));
    scene.shapes.push_back(Shape("DEATH after the hit", {Spline({P(-10, 2), P(10, 2)})}));

    TEventQueue events;
    THitInfo hit;
    ASSERT_TRUE(CollideWithLevel(scene, Ball({0, 0}), events, hit));
    EXPECT_EQ(hit.shapeIndex, 1u);
    EXPECT_EQ(hit.splineIndex, 0u);
    EXPECT_EQ(hit.segmentIndex, 0u);
    EXPECT_EQ(hit.contact, TVec2(0, -1));
    // Two deadly segments of the first shape are in reach; the one after the hit is never examined.
    EXPECT_EQ(Kinds(events), (std::vector<int32_t>{kEventBallDeath, kEventBallDeath}));

    // Without a solid segment in reach only the events remain.
    events.Clear();
    // From (0, 6) the deadly segments are 3, 2 and 4 away and the solid one 7, so three events
    // come and no hit. The preset contact shows that a miss leaves the hit alone.
    THitInfo untouched;
    untouched.contact = {42, 42};
    EXPECT_FALSE(CollideWithLevel(scene, Ball({0, 6}), events, untouched));
    EXPECT_EQ(untouched.contact, TVec2(42, 42));
    EXPECT_EQ(Kinds(events), (std::vector<int32_t>{kEventBallDeath, kEventBallDeath, kEventBallDeath}));
}

TEST(Collision, ScanOrderNotDistanceDecides) {
    TScene scene;
    scene.shapes.push_back(Shape("far", {Spline({P(-10, 4), P(10, 4)})}));
    scene.shapes.push_back(Shape("near", {Spline({P(-10, 1), P(10, 1)})}));
    TEventQueue events;
    THitInfo hit;
    // Both shapes are within the reach of 5, at 4 and 1; the one listed first wins.
    ASSERT_TRUE(CollideWithLevel(scene, Ball({0, 0}), events, hit));
    EXPECT_EQ(hit.shapeIndex, 0u);
    EXPECT_EQ(hit.contact, TVec2(0, 4));
}

TEST(Collision, HookFollowsItsPath) {
    const TScene scene = Floor();
    struct TCase {
        const char* what;
        TVec2 from;
        TVec2 velocity;
        bool hit;
        TVec2 contact;
    };
    // The path includes its end, so a hook stopping exactly at z = 0 hits. One moving along the
    // segment, or not at all, does not cross it and gives no hit.
    const TCase cases[] = {
        {"crossing", {3, 5}, {0, -10}, true, {3, 0}},
        {"ending on it", {3, 5}, {0, -5}, true, {3, 0}},
        {"through its end point", {100, 5}, {0, -10}, true, {100, 0}},
        {"short of it", {3, 5}, {0, -4.9}, false, {}},
        {"along it", {-50, 0}, {10, 0}, false, {}},
        {"at rest on it", {3, 0}, {0, 0}, false, {}},
    };
    for (const TCase& c : cases) {
        TEventQueue events;
        THitInfo hit;
        EXPECT_EQ(CollideWithLevel(scene, Hook(c.from, c.velocity), events, hit), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(hit.contact.x, c.contact.x, 1e-12) << c.what;
        EXPECT_NEAR(hit.contact.y, c.contact.y, 1e-12) << c.what;
    }

    TScene deadly;
    deadly.shapes.push_back(Shape("DEATH", {Spline({P(-100, 0), P(100, 0)})}));
    TEventQueue events;
    THitInfo hit;
    EXPECT_FALSE(CollideWithLevel(deadly, Hook({0, 5}, {0, -10}), events, hit));
    EXPECT_EQ(Kinds(events), (std::vector<int32_t>{kEventHookDeath}));
}

TEST(Collision, OnlyNamesBeginningWithDeathKill) {
    const std::pair<const char*, bool> cases[] = {
        {"DEATHTRAP", true}, {"DEATH", true}, {"Death", false}, {"DEAT", false}, {"xDEATH", false}};
    for (const auto& [name, deadly] : cases) {
        TScene scene;
        scene.shapes.push_back(Shape(name, {Spline({P(-10, 0), P(10, 0)})}));
        TEventQueue events;
        THitInfo hit;
        // A deadly shape is no obstacle: it gives one event and no hit, where the other names give
        // a hit and no event.
        EXPECT_EQ(CollideWithLevel(scene, Ball({0, 1}), events, hit), !deadly) << name;
        EXPECT_EQ(events.Count(), deadly ? 1u : 0u) << name;
    }
}

TEST(Collision, DegenerateSplinesGiveNoSegments) {
    TScene scene;
    scene.shapes.push_back(Shape("degenerate", {
        Spline({}),                                 // open, no point
        Spline({P(0, 0)}),                          // open, one point
        Spline({}, true),                           // closed, no point
        Spline({P(0, 0)}, true),                    // closed, one point: zero length
        Spline({P(0, 0), P(0, 0)}),                 // two equal points
        Spline({{0, 0, 0}, {0, 50, 0}}),            // differs only in the y the plane drops
    }));
    scene.shapes.push_back(Shape("DEATH too", {Spline({P(1, 1), P(1, 1)}, true)}));
    TEventQueue events;
    THitInfo hit;
    // Both bodies would meet these points if they made segments: the ball stands on (0, 0), and
    // the hook's path from (-1, -1) to (2, 2) passes (0, 0) and (1, 1).
    EXPECT_FALSE(CollideWithLevel(scene, Ball({0, 0}, {1, 1}), events, hit));
    EXPECT_FALSE(CollideWithLevel(scene, Hook({-1, -1}, {3, 3}), events, hit));
    EXPECT_TRUE(events.Empty());

    int visited = 0;
    ForEachLevelSegment(scene, [&](const TLevelSegment&) { return ++visited, true; });
    EXPECT_EQ(visited, 0);
}

TEST(Collision, OtherKindsAndEmptyScenesMeetNothing) {
    const TScene scene = Floor();
    TEventQueue events;
    THitInfo hit;
    // Kind 2 is neither disc nor point. The same body would hit as either: it is 1 from the floor
    // and its path ends at -4.
    EXPECT_FALSE(CollideWithLevel(scene, {{0, 1}, {0, -5}, 5.0, 2}, events, hit));
    EXPECT_FALSE(CollideWithLevel(TScene(), Ball({0, 0}), events, hit));
    EXPECT_TRUE(events.Empty());
}

TEST(Collision, BounceMirrorsAboutTheStruckSegment) {
    const TScene scene = Floor();
    TEventQueue events;
    THitInfo hit;
    ASSERT_TRUE(CollideWithLevel(scene, Ball({0, 4}, {2, -3}), events, hit));
    // The velocity is passed on its own, so one hit serves all three calls; the floor lies along x
    // and only the second component changes sign.
    EXPECT_EQ(Bounce(scene, {0, -3}, hit), TVec2(0, 3));
    EXPECT_EQ(Bounce(scene, {2, -3}, hit), TVec2(2, 3));
    EXPECT_EQ(Bounce(scene, {2, 3}, hit), TVec2(2, -3));  // from the other side alike
}

TEST(Collision, ClosedSplineClosesFromItsLastPointToItsFirst) {
    // A triangle whose closing edge is the diagonal from (10, 10) back to (0, 0).
    TScene scene;
    scene.shapes.push_back(Shape("triangle", {Spline({P(0, 0), P(10, 0), P(10, 10)}, true)}));
    int segments = 0;
    ForEachLevelSegment(scene, [&](const TLevelSegment&) { return ++segments, true; });
    EXPECT_EQ(segments, 3);

    TEventQueue events;
    THitInfo hit;
    // The diagonal is |2 - 6| / sqrt(2) = 2.83 from the ball, under the radius of 3, while the
    // other two edges are 6 and 8 away. The foot of the perpendicular is (4, 4). The closing
    // segment has index 2, that of the last point, where it starts.
    ASSERT_TRUE(CollideWithLevel(scene, Ball({2, 6}, {0, 0}, 3.0), events, hit));
    EXPECT_EQ(hit.segmentIndex, 2u);
    EXPECT_NEAR(hit.contact.x, 4.0, 1e-12);
    EXPECT_NEAR(hit.contact.y, 4.0, 1e-12);
    // Mirroring about the line y = x swaps the components.
    const TVec2 bounced = Bounce(scene, {3, -1}, hit);
    EXPECT_NEAR(bounced.x, -1.0, 1e-12);
    EXPECT_NEAR(bounced.y, 3.0, 1e-12);
}
