#include "level/collision.h"

#include <cassert>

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

bool CollideWithLevel(const TScene& scene, const TCollisionBody& body, TEventQueue& events, THitInfo& hit) {
    if (body.kind != kCollideDisc && body.kind != kCollidePoint) return false;
    const int32_t deathEvent = body.kind == kCollideDisc ? kEventBallDeath : kEventHookDeath;
    bool found = false;
    ForEachLevelSegment(scene, [&](const TLevelSegment& segment) {
        TVec2 contact;
        if (!SegmentReached(body, segment.a, segment.b, contact)) return true;
        if (segment.deadly) {
            events.Post(deathEvent);
            return true;
        }
        hit.shapeIndex = segment.shapeIndex;
        hit.splineIndex = segment.splineIndex;
        hit.segmentIndex = segment.segmentIndex;
        hit.contact = contact;
        found = true;
        return false;
    });
    return found;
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
