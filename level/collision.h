// The level's collision query and the ball's bounce. The solid and deadly
// geometry is every segment of every spline of the scene's shapes, seen in
// the x-z plane; shapes named "DEATH..." are deadly. The query considers the
// segments in storage order (shapes, splines, segments) and the first solid
// segment in reach wins, not the nearest; deadly segments met on the way post
// their events. It comes in two forms with identical results: the scan walks
// every segment of the scene (the reference), the indexed form asks the
// level's index (level/level_index.h) for the few segments within reach.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_index.h"
#include "level/scene.h"
#include "base/game_event.h"
#include "base/vector_math.h"

enum TCollisionKind : int32_t {
    kCollidePoint = 0,  // the rope's hook: follows its straight path of this step
    kCollideDisc = 1,   // the ball: a disc widened by its speed
};

// A moving object as the query sees it.
struct TCollisionBody {
    TVec2 position;
    TVec2 velocity;  // the displacement of this step
    double radius = 0.0;
    int32_t kind = kCollidePoint;  // other kinds meet nothing
};

// The first solid segment met: which one, and where.
struct THitInfo {
    uint32_t shapeIndex = 0;
    uint32_t splineIndex = 0;
    uint32_t segmentIndex = 0;
    TVec2 contact;  // disc: the segment's point nearest the centre; point: the crossing
};

// True when `body` reaches segment a-b in this step (a hit on a solid
// segment, an event on a deadly one), with the contact point. The scan and
// any faster search over the same segments share it, so both give the same
// answers as long as they apply it in scan order.
bool SegmentReached(const TCollisionBody& body, const TVec2& a, const TVec2& b, TVec2& contact);

// True when `body` meets a solid segment in this step; `hit` then names the
// first one in scan order. False leaves `hit` unchanged. Either way, each
// deadly segment in reach before the hit has posted kEventBallDeath (disc) or
// kEventHookDeath (point) on `events`. Walks every segment; allocates nothing.
bool CollideWithLevel(const TScene& scene, const TCollisionBody& body, TEventQueue& events, THitInfo& hit);

// The same query answered through `index` (built, over the same scene): the
// same result, the same `hit`, the same events in the same order.
// `candidates` is the caller's scratch space; kept between calls, it stops
// allocating once it has grown to the largest neighbourhood met.
bool CollideWithLevel(const TLevelIndex& index, const TCollisionBody& body, TEventQueue& events, THitInfo& hit,
                      std::vector<uint32_t>& candidates);

// Where the segments SegmentReached can accept for `body` lie: each has a
// point in `box`, or (for the hook) is NearlyParallel to `path`. The margins
// allow for rounding at the scale of the index's longest segment and largest
// coordinate. An empty box when nothing can be reached; a box that is not
// tame when the body's values rule out narrowing.
struct TSegmentReach {
    TPlaneBox box;
    bool alongPath = false;
    TVec2 path;
};
TSegmentReach ReachOf(const TCollisionBody& body, double longestSegment, double largestCoordinate);

// `velocity` mirrored about the segment `hit` names (from CollideWithLevel on
// the same scene): no loss of speed, no friction, either side alike.
TVec2 Bounce(const TScene& scene, const TVec2& velocity, const THitInfo& hit);
