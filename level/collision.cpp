#include "level/collision.h"

#include <algorithm>
#include <cassert>
#include <cmath>

bool SegmentReached(const TCollisionBody& body, const TVec2& a, const TVec2& b, TVec2& contact) {
    if (body.kind == kCollideDisc) {
        int where = 0;
        const TVec2 nearest = ClosestPointOnSegment(b, a, body.position, where);
        const double distance = (body.position - nearest).Length();
        // The disc is widened by its speed: within r + |v| it reaches the
        // segment in this step. Strict, so a ball resting exactly r away does not.
        if (body.velocity.Length() + body.radius > distance) {
            contact = nearest;
            return true;
        }
        return false;
    }
    if (body.kind == kCollidePoint) {
        TVec2 crossing;
        if (SegmentIntersection(a, b, body.position, body.position + body.velocity, crossing)) {
            contact = crossing;
            return true;
        }
    }
    return false;
}

namespace {

// The query's step at one segment, shared by the scan and the indexed form:
// false to go on, true when the segment is the hit.
class TSegmentMeeting {
public:
    TSegmentMeeting(const TCollisionBody& body, TEventQueue& events, THitInfo& hit)
        : body_(body),
          events_(events),
          hit_(hit),
          deathEvent_(body.kind == kCollideDisc ? kEventBallDeath : kEventHookDeath) {}

    bool Meets(const TLevelSegment& segment) {
        TVec2 contact;
        if (!SegmentReached(body_, segment.a, segment.b, contact)) return false;
        if (segment.deadly) {
            events_.Post(deathEvent_);
            return false;
        }
        hit_.shapeIndex = segment.shapeIndex;
        hit_.splineIndex = segment.splineIndex;
        hit_.segmentIndex = segment.segmentIndex;
        hit_.contact = contact;
        return true;
    }

private:
    const TCollisionBody& body_;
    TEventQueue& events_;
    THitInfo& hit_;
    int32_t deathEvent_;
};

bool MeetsNothing(const TCollisionBody& body) { return body.kind != kCollideDisc && body.kind != kCollidePoint; }

double LargestMagnitude(const TVec2& v) { return std::max(std::fabs(v.x), std::fabs(v.y)); }

bool IsTame(const TVec2& v) { return LargestMagnitude(v) <= kIndexCoordinateLimit && !std::isnan(v.x + v.y); }

}  // namespace

bool CollideWithLevel(const TScene& scene, const TCollisionBody& body, TEventQueue& events, THitInfo& hit) {
    if (MeetsNothing(body)) return false;
    TSegmentMeeting meeting(body, events, hit);
    // The visit stops at the hit.
    return !ForEachLevelSegment(scene, [&](const TLevelSegment& segment) { return !meeting.Meets(segment); });
}

bool CollideWithLevel(const TLevelIndex& index, const TCollisionBody& body, TEventQueue& events, THitInfo& hit,
                      std::vector<uint32_t>& candidates) {
    if (MeetsNothing(body)) return false;
    const TSegmentReach reach = ReachOf(body, index.LongestSegmentBound(), index.LargestCoordinate());
    TSegmentMeeting meeting(body, events, hit);
    return !index.ForEachSegmentIn(reach.box, reach.alongPath ? &reach.path : nullptr, candidates,
                                   [&](const TLevelSegment& segment) { return !meeting.Meets(segment); });
}

// Which segments can pass SegmentReached, allowing for its rounding. Bodies
// whose values exceed kIndexCoordinateLimit are not narrowed, so relative
// rounding errors are about 1e-16 and nothing overflows.
//
// Disc: the test is |v| + r > |P - Q| with Q from ClosestPointOnSegment.
// Q's direction vector has had a component below 1e-5 flushed, which turns
// it by under 1.1e-5 radians, so Q lies within 1.1e-5 L of the segment (L
// its length), plus rounding of order 1e-16 of the coordinates. A segment
// the test accepts therefore passes within r + |v| + 1e-4 L_max + 1e-9 (of
// the coordinates' scale) of P, and so has a point in that box around P.
//
// Point: SegmentIntersection(A, B, P, P + v) divides two cross products by
// den = d2 x d1. Where the directions are not near parallel (the sine of
// their angle above 1e-6), den is computed to a relative 1e-9, so computed
// parameters in [0, 1] put the lines' true crossing within a few 1e-9 of
// the segments' lengths of both segments: the segments' boxes meet once
// grown by 1e-5 (L_max + |v|). Horizontal and vertical segments, and so
// horizontal and vertical paths, need no condition: with a component of d1
// or d2 exactly 0, den and one of the two parameters are single products,
// computed to a relative 1e-16 at any angle, and the other parameter is then
// bounded as well. The remaining near-parallel segments, where rounding
// alone can decide the test anywhere along the path's line (a hook moving
// along the line of a slanted outline, beyond its end, can meet it), are all
// visited. A path with a component below 1e-200 (where products could
// underflow) is not narrowed; a zero path reaches nothing, its den being 0
// for every segment.
TSegmentReach ReachOf(const TCollisionBody& body, double longestSegment, double largestCoordinate) {
    TSegmentReach reach;
    const TVec2& position = body.position;
    if (MeetsNothing(body)) {
        reach.box = TPlaneBox::Nothing();
        return reach;
    }
    const TVec2 end = position + body.velocity;
    if (!IsTame(position) || !IsTame(body.velocity) || !IsTame(end)) {
        reach.box = TPlaneBox::Everything();
        return reach;
    }
    const double roundingScale = 1e-9 * (LargestMagnitude(position) + largestCoordinate + 1.0);

    if (body.kind == kCollideDisc) {
        // Computed as SegmentReached computes it.
        const double distance = body.velocity.Length() + body.radius;
        if (!(std::fabs(distance) <= kIndexCoordinateLimit)) {
            reach.box = TPlaneBox::Everything();
            return reach;
        }
        reach.box = {position, position};
        reach.box.Grow(distance + 1e-4 * longestSegment + 1e-9 * std::fabs(distance) + roundingScale);
        return reach;
    }

    reach.path = end - position;  // SegmentIntersection's second direction
    if (reach.path.x == 0.0 && reach.path.y == 0.0) {
        reach.box = TPlaneBox::Nothing();
        return reach;
    }
    constexpr double kTiny = 1e-200;
    if ((reach.path.x != 0.0 && std::fabs(reach.path.x) < kTiny) ||
        (reach.path.y != 0.0 && std::fabs(reach.path.y) < kTiny)) {
        reach.box = TPlaneBox::Everything();
        return reach;
    }
    reach.box = TPlaneBox::Around(position, end);
    reach.box.Grow(1e-5 * (longestSegment + reach.path.Length()) + 1e-9 * LargestMagnitude(end) + roundingScale);
    reach.alongPath = reach.path.x != 0.0 && reach.path.y != 0.0;
    return reach;
}

TVec2 Bounce(const TScene& scene, const TVec2& velocity, const THitInfo& hit) {
    assert(hit.shapeIndex < scene.shapes.size());
    const TSceneShape& shape = scene.shapes[hit.shapeIndex];
    assert(hit.splineIndex < shape.splines.size());
    const TSceneSpline& spline = shape.splines[hit.splineIndex];
    assert(hit.segmentIndex < SegmentCount(spline));
    TVec2 a, b;
    SegmentEnds(spline, hit.segmentIndex, a, b);
    const TVec2 d = b - a;
    const double length = d.Length();
    // The query never reports a zero-length segment; a hand-made hit on one
    // has no normal to mirror about.
    if (length == 0.0) return velocity;
    const TVec2 normal = TVec2(-d.y, d.x) / length;
    return velocity - normal * (2.0 * velocity.Dot(normal));
}
