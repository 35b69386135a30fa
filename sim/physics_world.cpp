/*
 * Moves the ball and the hook one physics step at a time, with the step as the unit of time: a
 * velocity is the way covered in one step, and forces are added to it directly. A step applies the
 * forces, corrects the velocities for the rope's length, tests them against the level, updates the
 * corners the rope bends around and moves the ball last. While the rope is attached, each change
 * of its bends is followed by a new free length, which the rod then holds the ball to.
 */
#include "sim/physics_world.h"

#include "base/portable_math.h"
#include "level/level.h"

namespace {
constexpr double kQuarterTurn = 1.5707963267948966;
// At 5 units a step, 250 steps let the first rope reach 1250 units up before the trace gives up.
constexpr int kInitialTraceSteps = 250;
constexpr double kInitialTraceSpeed = 5.0;

TBend BendAt(uint32_t shape, uint32_t spline, uint32_t point, const TVec2& position) {
    return TBend{static_cast<int32_t>(shape), static_cast<int32_t>(spline), static_cast<int32_t>(point), position};
}
}  // namespace

void TPhysicsWorld::AddField(const std::string& name, const TVec2f& vector, uint8_t magnetFlag, float strength,
                             float radius, int32_t kind) {
    TForceField field;
    field.name = name.substr(0, TForceField::kMaxName);
    field.vector = TVec2(vector);
    field.magnet = magnetFlag;
    field.strength = strength;
    field.radius = radius;
    field.kind = kind;
    fields_.push_back(std::move(field));
}

// Without an event queue the event is dropped.
void TPhysicsWorld::Post(int32_t kind, int32_t sample) {
    if (!events_) return;
    TGameEvent event = TGameEvent::OfKind(kind);
    event.sample = sample;
    events_->Post(event);
}

void TPhysicsWorld::Step() {
    if (!ball_ || !ball_->rope) return;
    TRope& rope = Rope();

    AccumulateForces();

    if (rope.flying) {
        // Must come before the collision test, which sweeps the hook along its velocity, so that
        // the test covers the way the hook will really go.
        HoldBackAtMaxLength();
        THitInfo hit;
        if (CollideWithLevel(rope, hit)) {
            rope.Attach(ball_->position, hit.contact);
            Post(kEventPlaySample, 2);
        } else {
            rope.Move();
        }
    } else if (rope.attached) {
        ApplyRigidRod();
    }

    THitInfo hit;
    if (CollideWithLevel(*ball_, hit)) {
        Post(kEventBallCollision);
        // Matters when the hook has attached in this very step, since the rod has not acted on the
        // ball yet. Otherwise the ball's velocity already fits the free length and this changes
        // nothing beyond rounding.
        if (rope.attached) ApplyRigidRod();
        // The bounce comes after the rod and is not corrected again in this step; the next step's
        // rod brings the ball back to the free length.
        if (level_) ball_->velocity = Bounce(level_->scene, ball_->velocity, hit);
    }

    if (rope.flying) {
        FlightWrap();
    } else if (rope.attached) {
        AttachedWrap();
    }

    // Last, because the collision test and AttachedWrap both look ahead from the old position
    // along the velocity.
    ball_->Move();
}

void TPhysicsWorld::AccumulateForces() {
    TRope& rope = Rope();
    TVec2 ballForce;
    TVec2 hookForce;

    if (rope.shootRequest) {
        // The swing request waits for the next step.
        hookForce += TVec2(portable_math::Sin(rope.shootBearing), portable_math::Cos(rope.shootBearing)) * rope.shootPower;
        rope.shootRequest = false;
    } else {
        const double theta = Bearing(ball_->position, rope.Pivot());
        const int32_t swing = ball_->swingRequest;
        if (swing != 0) {
            if (rope.attached) {
                // Pushes at a right angle to the rope: at theta 0 the quarter turn gives (1, 0),
                // so a swing of 1 pushes towards +x and -1 towards -x.
                ballForce += TVec2(portable_math::Sin(theta + kQuarterTurn), portable_math::Cos(theta + kQuarterTurn)) *
                             (static_cast<double>(parameters.ropePush) * swing);
            }
            // Cleared without an attached rope too, so that an old request does not push the ball
            // once the hook holds.
            ball_->swingRequest = 0;
        }
    }

    const TVec2 pivot = rope.Pivot();
    for (const TForceField& field : fields_) {
        if (field.kind == kFieldUniform) {
            // Mass multiplies the change of velocity: heavier bodies fall faster.
            ballForce += field.vector * field.strength * static_cast<double>(ball_->mass);
            hookForce += field.vector * field.strength * static_cast<double>(rope.mass);
        } else if (field.kind == kFieldRadial) {
            ApplyAttractor(field, ball_->position, pivot, ballForce, hookForce);
        }
    }

    // Added only after the loop, so the fields all act on the same state, whatever their order.
    rope.velocity += hookForce;
    ball_->velocity += ballForce;
}

// Shortens the hook's velocity so that it ends the step at maxLength from the ball. With the ball
// at (0, 0), a predicted hook at (0, 105) and a limit of 100, the factor is -5 and the velocity
// loses 5 in y.
void TPhysicsWorld::HoldBackAtMaxLength() {
    TRope& rope = Rope();
    const TVec2 predicted = rope.Pivot() + rope.velocity;
    const double d = Distance(ball_->position, predicted);
    // At d == 0 the direction is undefined; only a non-positive max_length
    // gets there, and then the hook is simply not held back this step.
    if (d >= rope.maxLength && d > 0.0) {
        rope.velocity -= UnitCopy(ball_->position - predicted) * (rope.maxLength - d);
    }
}

// Corrects the ball's velocity so that its next position lies exactly freeLength from the pivot.
// It works both ways: a ball predicted at 12 with a length of 10 is pulled in by 2, one predicted
// at 8 is pushed out by 2.
void TPhysicsWorld::ApplyRigidRod() {
    TRope& rope = Rope();
    const TVec2 pivot = rope.Pivot();
    const TVec2 predicted = ball_->position + ball_->velocity;
    const double d = Distance(pivot, predicted);
    // A ball heading exactly onto the pivot has no direction to be held along.
    if (d == 0.0) return;
    ball_->velocity -= UnitCopy(pivot - predicted) * (rope.freeLength - d);
}

// Null makes the callers scan the whole scene instead.
const TLevelIndex* TPhysicsWorld::Index() const {
    if (search_ != TOutlineSearch::kIndex || !level_ || !level_->index.IsBuilt()) return nullptr;
    return &level_->index;
}

bool TPhysicsWorld::CollideWithLevel(const TBaseObject& body, THitInfo& hit) {
    // With no level or no event queue nothing is ever hit, so both bodies move on freely.
    if (!level_ || !events_) return false;
    TCollisionBody query;
    query.position = body.position;
    query.velocity = body.velocity;
    query.radius = body.radius;
    query.kind = body.kind;
    if (const TLevelIndex* index = Index()) return ::CollideWithLevel(*index, query, *events_, hit, candidates_);
    return ::CollideWithLevel(level_->scene, query, *events_, hit);
}

// The rope's last stretch sweeps the triangle of pivot, ball and next ball position, and a corner
// inside it becomes a bend. With the pivot at (0, 0) and the ball going from (0, -100) to (20,
// -100), a corner at (5, -50) is caught. The last bend is dropped again when the line from the
// pivot before it sweeps back over its corner. Both pivots are copies taken at the start, so they
// stay fixed while the pass changes the bends.
void TPhysicsWorld::AttachedWrap() {
    if (!level_) return;
    TRope& rope = Rope();
    if (ball_->velocity.x == 0.0 && ball_->velocity.y == 0.0) return;
    const TVec2 pivot = rope.Pivot();
    const TVec2 previousPivot = rope.PreviousPivot();
    const TVec2 ball = ball_->position;
    const TVec2 next = ball + ball_->velocity;

    auto visit = [&](const TBend& corner) {
        const bool lastIsCorner = !rope.bends.empty() && rope.bends.back().SameCorner(corner);
        if (PointInTriangle(corner.position, pivot, ball, next)) {
            if (!lastIsCorner) {
                rope.bends.push_back(corner);
                // Measured from the ball's present position, as the ball has not moved yet.
                rope.UpdateFreeLength(ball);
            }
        } else if (lastIsCorner && PointInTriangle(corner.position, previousPivot, ball, next)) {
            rope.bends.pop_back();
            rope.UpdateFreeLength(ball);
        }
    };
    auto visitPoint = [&](uint32_t shape, uint32_t spline, uint32_t point, const TVec2& position) {
        visit(BendAt(shape, spline, point, position));
    };
    // A corner outside both triangles' bounds passes neither test, whatever
    // the bend list holds, so visiting the rest in storage order is the same
    // pass.
    if (const TLevelIndex* index = Index()) {
        index->ForEachPointIn(
            {PointInTriangleBounds(pivot, ball, next), PointInTriangleBounds(previousPivot, ball, next)}, candidates_,
            visitPoint);
    } else {
        ForEachOutlinePoint(level_->scene, visitPoint);
    }
}

void TPhysicsWorld::FlightWrap() {
    if (!level_) return;
    TRope& rope = Rope();
    // Once a step of the flight has caught corners, later steps add none; the corners of that one
    // step are all taken.
    if (!rope.bends.empty()) return;
    const TVec2 ball = ball_->position;
    const TVec2 from = rope.previousPosition;
    const TVec2 to = rope.position;
    // Corners swept in one step are kept in the outlines' storage order.
    auto visit = [&](const TBend& corner) {
        if (!PointInTriangle(corner.position, ball, from, to)) return;
        if (!rope.bends.empty() && rope.bends.back().SameCorner(corner)) return;
        rope.bends.push_back(corner);
    };
    auto visitPoint = [&](uint32_t shape, uint32_t spline, uint32_t point, const TVec2& position) {
        visit(BendAt(shape, spline, point, position));
    };
    if (const TLevelIndex* index = Index()) {
        index->ForEachPointIn({PointInTriangleBounds(ball, from, to)}, candidates_, visitPoint);
    } else {
        ForEachOutlinePoint(level_->scene, visitPoint);
    }
}

// Shoots the hook up from the ball at once, without forces or bends, until it attaches or the
// steps run out, which leaves it unattached. Only velocity.y is set, so the trace is vertical only
// if velocity.x is 0 on entry.
void TPhysicsWorld::LaunchInitialRope() {
    if (!ball_ || !ball_->rope) return;
    TRope& rope = Rope();
    rope.SetPosition(ball_->position);
    rope.velocity.y = kInitialTraceSpeed;
    for (int i = 0; i < kInitialTraceSteps && !rope.attached; ++i) {
        THitInfo hit;
        if (CollideWithLevel(rope, hit)) {
            rope.Attach(ball_->position, hit.contact);
        } else {
            rope.Move();
        }
    }
    // Keeps the trace speed from carrying over into the steps that follow.
    rope.velocity.y = 0.0;
}
