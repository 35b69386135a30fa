// The hook (the body itself) and the rope behind it: its state, lengths and
// the corners of the level's outlines it is wrapped around.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/bodies.h"

// A corner of a collision outline the rope runs around.
struct TBend {
    int32_t shapeIndex = 0;
    int32_t splineIndex = 0;
    int32_t pointIndex = 0;
    TVec2 position;

    bool SameCorner(const TBend& other) const {
        return shapeIndex == other.shapeIndex && splineIndex == other.splineIndex &&
               pointIndex == other.pointIndex;
    }
};

class TRope : public TBaseObject {
public:
    TRope() {
        position = TVec2(0.0, 50.0);
        kind = kHookBody;
        mass = 1.0f;
    }

    // The last bend, or the hook when the rope runs straight.
    TVec2 Pivot() const { return bends.empty() ? position : bends.back().position; }
    // The second-to-last bend, or the hook.
    TVec2 PreviousPivot() const { return bends.size() >= 2 ? bends[bends.size() - 2].position : position; }

    // Launches the hook from `start` along `bearing` (the launch velocity is
    // given by the next force step). The ball velocity is not used.
    void Shoot(const TVec2& ballVelocity, const TVec2& start, double bearing);
    // Fixes the hook at `contact` and measures the rope.
    void Attach(const TVec2& ballPosition, const TVec2& contact);
    // -1 reels in, +1 reels out; the total length is clamped to
    // [minLength, maxLength] and the free length shifted by the same amount.
    void Reel(int direction, double dt);
    // Re-measures the free length from the pivot to `point`; returns the change.
    double UpdateFreeLength(const TVec2& point);
    void Release();

    bool flying = false;
    bool attached = false;
    double freeLength = 20.0;
    double totalLength = 0.0;
    float minLength = 15.0f;
    float maxLength = 350.0f;
    float ropeIn = 10.25f;
    float ropeOut = 10.25f;
    float shootPower = 10.0f;
    // Corners from the hook's end (first) to the ball's end (last).
    std::vector<TBend> bends;
    bool shootRequest = false;
    double shootBearing = 0.0;
};
