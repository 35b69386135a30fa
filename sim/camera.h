// Keeps the view on the ball: once per physics step the focus moves towards
// the ball with a speed that grows with the distance up to a cap, and snaps
// onto it when very close. The translation holds the negated focus in x and
// z and the depth in y.
#pragma once

#include "base/vector_math.h"

class TCamera {
public:
    struct TRotation {
        double angle = 0.0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    // The view looks down onto the plane of the level: the only rotation
    // Configure gives.
    static constexpr TRotation kViewRotation{-90.0, 1.0, 0.0, 0.0};

    void Configure(float maxSpeedRadius, float minSpeedRadius, float maxSpeed, float depth);
    void Follow(const TVec2& ball);

    // The point of the simulation plane the camera centres.
    TVec2 Focus() const { return {-translation.x, -translation.z}; }
    // The translation the view is drawn with.
    TVec3 ViewTranslation() const { return previousTranslation + velocity * interpolationFactor; }
    // Centres the camera on `point` with no movement carried over.
    void PlaceAt(const TVec2& point) {
        translation = TVec3(-point.x, depth, -point.y);
        previousTranslation = translation;
    }

    TVec3 translation;
    float maxSpeedRadius = 500.0f;
    float minSpeedRadius = 1.0f;
    float maxSpeed = 30.0f;
    float depth = -700.0f;
    TVec3 velocity;
    TRotation rotation;
    double interpolationFactor = 1.0;
    TVec3 previousTranslation;
};
