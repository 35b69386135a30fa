/*
 * Pins the numeric behaviour of the rope, the follow camera and the radial force field with
 * hand-computed expectations. Each case starts from a fresh object, sets its state directly or
 * through a setup call, runs one operation or a short sequence, and compares the resulting public
 * state. The tuning values of the reel appear only through the expected results, so changing them
 * means recalculating the tables.
 */
#include <gtest/gtest.h>

#include "sim/camera.h"
#include "sim/force_field.h"
#include "sim/rope.h"

TEST(Rope, ReelClampsTheTotalLengthAndShiftsTheFreeLength) {
    struct TCase {
        const char* name;
        double free, total;
        int direction;
        double dt;
        double expectFree, expectTotal;
    };
    // The total moves 10.25 per unit of dt and is held within 15 to 350; the free length then
    // shifts by the change that survived the clamp. Reeling out from 345 yields only 5, so free
    // goes from 300 to 305. With dt 0 the clamp still applies: 500 drops by 150 to 350, and free
    // follows.
    const TCase cases[] = {
        {"reel in", 100, 150, -1, 1.0, 89.75, 139.75},
        {"reel out", 100, 150, +1, 2.0, 120.5, 170.5},
        {"in at min stays", 10, 15, -1, 1.0, 10, 15},
        {"out past max", 300, 345, +1, 1.0, 305, 350},
        {"in past min", 20, 20, -1, 1.0, 15, 15},
        {"initial trace beyond max", 500, 500, -1, 0.0, 350, 350},
    };
    for (const TCase& c : cases) {
        TRope rope;
        rope.freeLength = c.free;
        rope.totalLength = c.total;
        rope.Reel(c.direction, c.dt);
        EXPECT_DOUBLE_EQ(rope.freeLength, c.expectFree) << c.name;
        EXPECT_DOUBLE_EQ(rope.totalLength, c.expectTotal) << c.name;
    }
}

TEST(Rope, AttachMeasuresThroughEveryBend) {
    TRope rope;
    // Bends run from the hook towards the ball, so the last entry is the current pivot and the one
    // before it the previous pivot.
    rope.bends.push_back({0, 0, 0, {0, 100}});
    rope.bends.push_back({0, 0, 1, {30, 100}});
    rope.Attach({30, 60}, {0, 140});
    EXPECT_TRUE(rope.attached);
    EXPECT_FALSE(rope.flying);
    EXPECT_DOUBLE_EQ(rope.freeLength, 40.0);          // ball to the last bend
    EXPECT_DOUBLE_EQ(rope.totalLength, 40 + 30 + 40);  // + between bends + first bend to hook
    EXPECT_EQ(rope.Pivot(), TVec2(30, 100));
    EXPECT_EQ(rope.PreviousPivot(), TVec2(0, 100));
}

TEST(Rope, ShootAndReleaseResetTheRope) {
    TRope rope;
    // A stale bend and the attached flag are set first, to prove that a new shot clears both.
    rope.bends.push_back({1, 2, 3, {5, 5}});
    rope.attached = true;
    rope.Shoot({9, 9}, {10, 20}, 1.25);
    EXPECT_TRUE(rope.flying);
    EXPECT_FALSE(rope.attached);
    EXPECT_TRUE(rope.bends.empty());
    EXPECT_EQ(rope.position, TVec2(10, 20));
    EXPECT_EQ(rope.velocity, TVec2(0, 0));
    EXPECT_TRUE(rope.shootRequest);
    EXPECT_EQ(rope.shootBearing, 1.25);
    rope.Release();
    EXPECT_FALSE(rope.flying);
    EXPECT_TRUE(rope.shootRequest);  // release leaves a pending shot alone
    EXPECT_EQ(rope.position, TVec2(0, 0));
}

TEST(Camera, FollowSpeedGrowsWithDistanceUpToTheCap) {
    struct TCase {
        double distance;
        double moved;
    };
    // Speed is 30 * distance / 500, capped at 30, and one Follow call moves the focus by that
    // amount: 100 away gives 6, while 500 and 1000 both give 30.
    const TCase cases[] = {{1000, 30}, {100, 6}, {500, 30}};
    for (const TCase& c : cases) {
        TCamera camera;
        camera.Configure(500, 1, 30, -700);
        camera.PlaceAt({0, 0});
        camera.Follow({c.distance, 0});
        EXPECT_NEAR(camera.Focus().x, c.moved, 1e-9) << c.distance;
        EXPECT_NEAR(camera.Focus().y, 0.0, 1e-9) << c.distance;
        EXPECT_DOUBLE_EQ(camera.translation.y, -700.0);
    }
}

TEST(Camera, SnapsWithinMinSpeedRadiusAndKeepsItsVelocity) {
    TCamera camera;
    camera.Configure(500, 1, 30, -700);
    camera.PlaceAt({0, 0});
    // This move gives the camera a velocity to keep; neither PlaceAt nor the snap below may alter
    // its z component.
    camera.Follow({0, 100});
    const TVec3 velocity = camera.velocity;
    camera.PlaceAt({0, 0});
    camera.Follow({1.0, 0});  // exactly min_speed_radius away
    EXPECT_EQ(camera.Focus(), TVec2(1.0, 0));
    EXPECT_EQ(camera.velocity.z, velocity.z);
    EXPECT_EQ(camera.rotation.angle, -90.0);
    EXPECT_EQ(camera.rotation.x, 1.0);
}

TEST(Attractor, RadialLaw) {
    TForceField magnet;
    magnet.kind = kFieldRadial;
    magnet.vector = {0, 0};
    magnet.strength = -2.0;
    magnet.radius = 100.0;

    struct TCase {
        TVec2 ball;
        TVec2 ballForce;
    };
    // Inside the radius the magnitude is 2 * 100 / distance, so it still is about 2 just short of
    // the edge and then drops straight to zero. The negative strength makes the force point away
    // from the centre.
    const TCase cases[] = {
        {{25, 0}, {8, 0}},      // a quarter of the radius: 8, pushed away
        {{0, 50}, {0, 4}},      // half the radius: twice the strength
        {{100, 0}, {0, 0}},     // at the radius: nothing
        {{99.999, 0}, {2.00002, 0}},
        {{0, 0}, {0, 0}},       // at the centre: nothing
    };
    for (const TCase& c : cases) {
        TVec2 ballForce, hookForce;
        ApplyAttractor(magnet, c.ball, {0, 200}, ballForce, hookForce);
        EXPECT_NEAR(ballForce.x, c.ballForce.x, 1e-4) << c.ball.x << "," << c.ball.y;
        EXPECT_NEAR(ballForce.y, c.ballForce.y, 1e-4) << c.ball.x << "," << c.ball.y;
    }

    // The hook term uses the ball's magnitude along the line to the pivot.
    TVec2 ballForce, hookForce;
    // The pivot lies 500 out, well beyond the radius, yet still receives the full 8 because only
    // the ball's distance sets the magnitude.
    ApplyAttractor(magnet, {25, 0}, {0, 500}, ballForce, hookForce);
    EXPECT_NEAR(hookForce.y, 8.0, 1e-12);
    EXPECT_NEAR(hookForce.x, 0.0, 1e-12);
}
