// The two simulated bodies share position, velocity, radius and mass. The
// simulation has no time variable: a velocity is a displacement per step.
#pragma once

#include <cstdint>

#include "base/vector_math.h"

class TRope;

// Which rule the collision query applies to a body.
enum TBodyKind : int32_t { kHookBody = 0, kBallBody = 1 };

class TBaseObject {
public:
    void Move() {
        previousPosition = position;
        position += velocity;
    }
    // One step counts as 1/60 s.
    void MoveTimed(double dt) {
        previousPosition = position;
        position += velocity * (dt * 60.0);
    }
    TVec2 GetPosition() const { return position; }
    void SetPosition(const TVec2& p) { position = p; }

    double radius = 5.0;
    int32_t kind = kBallBody;
    TVec2 position;
    TVec2 previousPosition;
    TVec2 velocity;
    float mass = 1.0f;
};

class TObject : public TBaseObject {
public:
    TObject() {
        position = TVec2(0.0, -50.0);
        kind = kBallBody;
        mass = 2.0f;
    }

    TRope* rope = nullptr;  // not owned
    // -1 swing left, +1 swing right; consumed by the next force step.
    int32_t swingRequest = 0;
};

// The ball.
class TPlayer : public TObject {};
