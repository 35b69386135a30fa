/*
 * Moves the camera's focus after the ball: Configure sets limits and depth, and each Follow keeps
 * the old translation for ViewTranslation before moving.
 */
#include "sim/camera.h"

#include "base/portable_math.h"

void TCamera::Configure(float maxSpeedRadius_, float minSpeedRadius_, float maxSpeed_, float depth_) {
    maxSpeedRadius = maxSpeedRadius_;
    minSpeedRadius = minSpeedRadius_;
    maxSpeed = maxSpeed_;
    depth = depth_;
    translation.y = depth;
    rotation = kViewRotation;
    previousTranslation = translation;
}

void TCamera::Follow(const TVec2& ball) {
    previousTranslation = translation;
    const TVec2 focus = Focus();
    const double d = Distance(ball, focus);
    // The negated test also snaps when the distance is not a number.
    if (!(d > minSpeedRadius)) {
        translation.x = -ball.x;
        translation.z = -ball.y;
        return;
    }
    const double theta = Bearing(ball, focus);
    double speed = maxSpeed;
    // With a cap of 30 and a radius of 500, a distance of 100 gives 6.
    if (maxSpeedRadius > d) speed = maxSpeed * d / maxSpeedRadius;
    velocity = TVec3(portable_math::Sin(theta) * speed, 0.0, portable_math::Cos(theta) * speed);
    translation = translation + velocity;
}
