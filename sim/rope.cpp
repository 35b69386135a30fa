/*
 * Moves the rope from rest to flight to a fixed hook and back, keeping two lengths in step: the
 * free length from the last bend to the ball, and the total, which adds the wrapped part back to
 * the hook. Shoot clears the old rope and leaves a request for the force step; Attach measures the
 * new one.
 */
#include "sim/rope.h"

void TRope::Shoot(const TVec2& /*ballVelocity*/, const TVec2& start, double bearing) {
    freeLength = 0.0;
    totalLength = 0.0;
    flying = false;
    attached = false;
    bends.clear();
    position = TVec2();
    velocity = TVec2();
    position = start;
    shootBearing = bearing;
    shootRequest = true;
    flying = true;
}

void TRope::Attach(const TVec2& ballPosition, const TVec2& contact) {
    position = contact;
    velocity = TVec2();
    flying = false;
    attached = true;
    freeLength = Distance(ballPosition, Pivot());
    double along = 0.0;
    if (!bends.empty()) {
        for (size_t i = 1; i < bends.size(); ++i) along += Distance(bends[i - 1].position, bends[i].position);
        along += Distance(bends.front().position, position);
    }
    totalLength = freeLength + along;
}

void TRope::Reel(int direction, double dt) {
    const double rate = direction < 0 ? ropeIn : ropeOut;
    const double delta = rate * direction * dt;
    freeLength += delta;
    totalLength += delta;
    // The correction goes into both lengths, so the wrapped part (total minus free) stays
    // unchanged: at 352 with a limit of 350, both lose 2.
    if (totalLength > maxLength) {
        freeLength -= totalLength - maxLength;
        totalLength = maxLength;
    } else if (totalLength < minLength) {
        freeLength += minLength - totalLength;
        totalLength = minLength;
    }
}

double TRope::UpdateFreeLength(const TVec2& point) {
    const double length = Distance(point, Pivot());
    const double change = length - freeLength;
    freeLength = length;
    return change;
}

void TRope::Release() {
    freeLength = 0.0;
    totalLength = 0.0;
    flying = false;
    attached = false;
    bends.clear();
    position = TVec2();
    velocity = TVec2();
}
