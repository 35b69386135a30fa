/*
 * Steps small hand-built levels and checks the ball, rope and events against numbers that can be
 * worked out on paper. The fixture hands its ball, level and event queue to the physics world by
 * address, so a test sets their fields directly, calls Step and reads the results from the same
 * objects. A fresh fixture has no outlines and no fields; a test adds what it needs, which leaves
 * one cause for the motion it expects.
 */
#include "sim/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/level.h"
#include "tests/support/scene_fixtures.h"

namespace {

using fixtures::Shape;
using fixtures::Spline;

// A ball on its rope in a level the test fills, with default gravity.
struct TWorldFixture : ::testing::Test {
    TWorldFixture() {
        ball.rope = &rope;
        world.SetBall(&ball);
        world.SetLevel(&level);
        world.SetEvents(&events);
    }
    // Gravity acts only in tests that call this. The strength is a change of velocity per step,
    // not per second.
    void AddGravity(float g = -0.689f) { world.AddField("gravity", {0, 1}, 0, g, 0, kFieldUniform); }
    // A horizontal ceiling line at height y from x0 to x1.
    void AddLine(const char* name, float x0, float y0, float x1, float y1) {
        // Height goes into the third scene coordinate. The two heights may differ, which is how
        // the post further down becomes a vertical line.
        level.scene.shapes.push_back(Shape(name, {Spline({{x0, 0, y0}, {x1, 0, y1}})}));
    }
    std::vector<int32_t> EventKinds() {
        std::vector<int32_t> kinds;
        for (const TGameEvent& e : events.Pending()) kinds.push_back(e.kind);
        return kinds;
    }

    TLevel level;
    TPlayer ball;
    TRope rope;
    TEventQueue events;
    TPhysicsWorld world;
};

}  // namespace

TEST_F(TWorldFixture, PendulumKeepsItsExactFreeLength) {
    AddGravity();
    ball.position = {120, -160};
    rope.Attach(ball.position, {0, 0});
    ASSERT_DOUBLE_EQ(rope.freeLength, 200.0);
    for (int i = 0; i < 500; ++i) {
        world.Step();
        EXPECT_NEAR(Distance(ball.position, rope.Pivot()), 200.0, 1e-9) << "step " << i;
    }
    EXPECT_LT(ball.position.x, 120.0 + 1e-6);  // it swings and never gains height
}

TEST_F(TWorldFixture, SlackRopeIsARod) {
    ball.position = {0, -50};
    rope.Attach(ball.position, {0, 0});
    rope.freeLength = 100.0;  // the ball hangs too close
    world.Step();
    EXPECT_NEAR(Distance(ball.position, {0, 0}), 100.0, 1e-9);
}

TEST_F(TWorldFixture, DefaultShotFliesTenPerStepLessGravity) {
    AddGravity();
    ball.position = {0, 0};
    rope.Shoot(ball.velocity, ball.position, 0.0);  // straight up
    world.Step();
    // Velocity is updated before position, so the first step already moves the hook by the reduced
    // speed, about 9.311. The expected value keeps the float 0.689f because the double 0.689
    // differs from it by more than this comparison allows.
    EXPECT_DOUBLE_EQ(rope.velocity.y, 10.0 - 0.689f);
    EXPECT_DOUBLE_EQ(rope.position.y, 10.0 - 0.689f);
    const double before = rope.velocity.y;
    world.Step();
    EXPECT_NEAR(rope.velocity.y, before + static_cast<double>(-0.689f), 1e-12);
    EXPECT_TRUE(rope.flying);
}

TEST_F(TWorldFixture, HookBeyondMaxLengthIsHeldOnTheCircle) {
    rope.maxLength = 100.0f;
    ball.position = {0, 0};
    rope.Shoot(ball.velocity, {0, 0}, M_PI / 2);  // along +x, no gravity
    for (int i = 0; i < 30; ++i) world.Step();
    EXPECT_NEAR(Distance(rope.position, ball.position), 100.0, 1e-9);
    EXPECT_TRUE(rope.flying);
}

TEST_F(TWorldFixture, HookAttachesToAnOutlineAndPostsTheSample) {
    AddLine("ceiling", -100, 30, 100, 30);
    ball.position = {0, 0};
    rope.Shoot(ball.velocity, ball.position, 0.0);
    for (int i = 0; i < 5 && !rope.attached; ++i) world.Step();
    ASSERT_TRUE(rope.attached);
    EXPECT_EQ(rope.position, TVec2(0, 30));
    ASSERT_FALSE(events.Pending().empty());
    EXPECT_EQ(events.Pending().back().kind, kEventPlaySample);
    EXPECT_EQ(events.Pending().back().sample, 2);
}

TEST_F(TWorldFixture, DeadlyOutlineReleasesTheHook) {
    // At 10 per step the hook passes from 30 to 40 in the fourth step, so the line is crossed, not
    // landed on. The fifth step must not post a second death.
    AddLine("DEATHLINE", -100, 35, 100, 35);
    ball.position = {0, 0};
    rope.Shoot(ball.velocity, ball.position, 0.0);
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_FALSE(rope.attached);
    EXPECT_EQ(EventKinds(), std::vector<int32_t>{kEventHookDeath});
}

TEST_F(TWorldFixture, BallBouncesAndPostsACollision) {
    AddLine("floor", -100, 0, 100, 0);
    ball.position = {0, 6};
    ball.velocity = {2, -3};
    // The centre would only sink from 6 to 3, still above the line, so contact comes before the
    // centre reaches it. The bounce mirrors the vertical speed without loss and keeps the
    // horizontal one.
    world.Step();
    EXPECT_EQ(ball.velocity, TVec2(2, 3));
    EXPECT_EQ(EventKinds(), std::vector<int32_t>{kEventBallCollision});
}

TEST_F(TWorldFixture, SweptCornerBecomesABendAndUnwraps) {
    // The rope from the hook at (0, 200) to the ball at (-100, 100) sweeps
    // the lower end (-40, 150) of a short post as the ball swings right.
    AddLine("post", -40, 150, -40, 180);
    ball.position = {-100, 100};
    rope.Attach(ball.position, {0, 200});
    ball.velocity = {30, -30};
    // At x = -40 the rope runs at height 160 before the step and at about 126 once the ball heads
    // for (-70, 70), so it passes the end at 150 but not the one at 180.
    world.Step();
    ASSERT_EQ(rope.bends.size(), 1u);
    EXPECT_EQ(rope.bends[0].position, TVec2(-40, 150));
    EXPECT_EQ(rope.bends[0].shapeIndex, 0);
    EXPECT_EQ(rope.bends[0].pointIndex, 0);
    // The new length is measured from where the ball stood before the step to the corner, about
    // 78.10. Subtracting the hook's distance to the corner from the old length would give about
    // 77.39.
    EXPECT_NEAR(rope.freeLength, Distance({-100, 100}, {-40, 150}), 1e-12);

    // Swinging back the way it came unwraps the corner again.
    ball.velocity = {-30, 30};
    // Stopping at the step that removes the bend matters: previousPosition must still be that
    // step's starting point, from which the restored length is measured.
    for (int i = 0; i < 3 && !rope.bends.empty(); ++i) world.Step();
    EXPECT_TRUE(rope.bends.empty());
    EXPECT_NEAR(rope.freeLength, Distance(ball.previousPosition, {0, 200}), 1e-9);
}

TEST_F(TWorldFixture, SwingPushNeedsAnAttachedRopeAndIsConsumed) {
    ball.position = {0, -100};
    rope.Attach(ball.position, {0, 0});
    ball.swingRequest = +1;
    world.Step();
    EXPECT_GT(ball.velocity.x, 0.0);  // pivot above: +1 pushes towards +x
    EXPECT_EQ(ball.swingRequest, 0);

    rope.Release();
    ball.velocity = {};
    ball.swingRequest = -1;
    world.Step();
    EXPECT_EQ(ball.velocity, TVec2(0, 0));
    EXPECT_EQ(ball.swingRequest, 0);
}

TEST_F(TWorldFixture, MagnetAtAQuarterOfItsRadius) {
    world.AddField("MAGNET1", {25, 0}, 1, -2.0f, 100.0f, kFieldRadial);
    ball.position = {0, 0};
    world.Step();
    // The distance is 25 of 100, and -2 / 0.25 = -8. The field lies towards +x, so the negative
    // sign means the ball is pushed away from it.
    EXPECT_NEAR(ball.velocity.x, -8.0, 1e-12);
    EXPECT_NEAR(ball.velocity.y, 0.0, 1e-12);
}

TEST_F(TWorldFixture, InitialRopeAttachesStraightAboveOrStaysFree) {
    AddLine("ceiling", -10, 300, 10, 300);
    ball.position = {0, 0};
    world.LaunchInitialRope();
    EXPECT_TRUE(rope.attached);
    EXPECT_EQ(rope.position, TVec2(0, 300));
    EXPECT_DOUBLE_EQ(rope.freeLength, 300.0);
    EXPECT_EQ(rope.velocity, TVec2(0, 0));

    rope.Release();
    ball.position = {50, 0};  // nothing above
    world.LaunchInitialRope();
    EXPECT_FALSE(rope.attached);
    EXPECT_FALSE(rope.flying);
}

TEST_F(TWorldFixture, ZeroDistancesNeverMakeNaN) {
    // The predicted ball lands exactly on the pivot.
    ball.position = {0, -10};
    rope.Attach(ball.position, {0, 0});
    // Without gravity, -10 + 10 puts the ball exactly on the pivot, where the direction along the
    // rope has zero length and normalising it would divide zero by zero.
    ball.velocity = {0, 10};
    world.Step();
    EXPECT_TRUE(std::isfinite(ball.velocity.x) && std::isfinite(ball.velocity.y));
    EXPECT_TRUE(std::isfinite(ball.position.x) && std::isfinite(ball.position.y));

    // A hook predicted exactly onto the ball with a zero max_length.
    rope.Release();
    rope.maxLength = 0.0f;
    ball.position = {0, 0};
    ball.velocity = {};
    rope.Shoot(ball.velocity, {0, 0}, 0.0);
    rope.shootRequest = false;
    world.Step();
    EXPECT_TRUE(std::isfinite(rope.position.x) && std::isfinite(rope.position.y));
}
