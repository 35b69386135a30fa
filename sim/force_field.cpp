/*
 * Adds one radial attractor's force to the running totals for ball and hook.
 */
#include "sim/force_field.h"

void ApplyAttractor(const TForceField& field, const TVec2& ballPosition, const TVec2& pivot, TVec2& ballForce,
                    TVec2& hookForce) {
    const double d = Distance(field.vector, ballPosition);
    if (d >= field.radius || d == 0.0) return;
    // Strength 2, radius 100 and distance 50 give a force of 4.
    const double force = field.strength * field.radius / d;
    ballForce += UnitCopy(field.vector - ballPosition) * force;
    if (Distance(field.vector, pivot) > 0.0) hookForce += UnitCopy(field.vector - pivot) * force;
}
