// The level's collision query and the ball's bounce. The solid and deadly
// geometry is every segment of every spline of the scene's shapes, seen in
// the x-z plane; shapes named "DEATH..." are deadly. The query scans the
// segments in storage order (shapes, splines, segments) and the first solid
// segment in reach wins, not the nearest; deadly segments met on the way post
// their events. Nothing is precomputed and nothing is allocated.
#pragma once

#include <cstdint>

#include "level/scene.h"
#include "sim/game_event.h"
#include "sim/vector_math.h"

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

// One segment of the level's outlines in the plane.
struct TLevelSegment {
    uint32_t shapeIndex = 0;
    uint32_t splineIndex = 0;
    uint32_t segmentIndex = 0;
    TVec2 a;
    TVec2 b;
    bool deadly = false;
};

// n points make n - 1 segments, n when closed; an empty open spline none.
inline uint32_t SegmentCount(const TSceneSpline& spline) {
    const auto n = static_cast<uint32_t>(spline.points.size());
    if (spline.closed != 0) return n;
    return n == 0 ? 0 : n - 1;
}

// Segment j joins point j and j + 1; a closed spline's last one joins the last point and point 0.
inline void SegmentEnds(const TSceneSpline& spline, uint32_t j, TVec2& a, TVec2& b) {
    const size_t next = j + 1 == spline.points.size() ? 0 : j + 1;
    a = TVec2(spline.points[j]);
    b = TVec2(spline.points[next]);
}

// Calls visit(const TLevelSegment&) for every segment in scan order until it
// returns false. Segments of zero length in the plane have no direction to
// bounce from and are left out. Returns false when the visit stopped early.
template <typename TVisit>
bool ForEachLevelSegment(const TScene& scene, TVisit&& visit) {
    TLevelSegment segment;
    for (size_t s = 0; s < scene.shapes.size(); ++s) {
        const TSceneShape& shape = scene.shapes[s];
        segment.shapeIndex = static_cast<uint32_t>(s);
        segment.deadly = shape.IsDeadly();
        for (size_t k = 0; k < shape.splines.size(); ++k) {
            const TSceneSpline& spline = shape.splines[k];
            segment.splineIndex = static_cast<uint32_t>(k);
            const uint32_t count = SegmentCount(spline);
            for (uint32_t j = 0; j < count; ++j) {
                SegmentEnds(spline, j, segment.a, segment.b);
                if (segment.a == segment.b) continue;
                segment.segmentIndex = j;
                if (!visit(static_cast<const TLevelSegment&>(segment))) return false;
            }
        }
    }
    return true;
}

// True when `body` reaches segment a-b in this step (a hit on a solid
// segment, an event on a deadly one), with the contact point. The scan and
// any faster search over the same segments share it, so both give the same
// answers as long as they apply it in scan order.
bool SegmentReached(const TCollisionBody& body, const TVec2& a, const TVec2& b, TVec2& contact);

// True when `body` meets a solid segment in this step; `hit` then names the
// first one in scan order. False leaves `hit` unchanged. Either way, each
// deadly segment in reach before the hit has posted kEventBallDeath (disc) or
// kEventHookDeath (point) on `events`.
bool CollideWithLevel(const TScene& scene, const TCollisionBody& body, TEventQueue& events, THitInfo& hit);

// `velocity` mirrored about the segment `hit` names (from CollideWithLevel on
// the same scene): no loss of speed, no friction, either side alike.
TVec2 Bounce(const TScene& scene, const TVec2& velocity, const THitInfo& hit);
