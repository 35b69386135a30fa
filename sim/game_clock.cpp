/*
 * Adds up the real time measured at each Advance into play time and shot pause, and formats times
 * for the HUD.
 */
#include "sim/game_clock.h"

#include <cstdio>

TGameClock::TGameClock(IClockSource& clock) : timer(clock) {}

// 75.5 seconds gives 1 minute and 15.5 left over, so the text is "1:15.500".
std::string TGameClock::FormatTime(double seconds) {
    const int minutes = static_cast<int>(seconds * 0.016666666666666666);
    char text[64];
    std::snprintf(text, sizeof text, "%i:%2.3f", minutes, seconds - 60.0 * minutes);
    return text;
}

void TGameClock::Advance(std::optional<double> shotPauseStep) {
    if (!running) return;
    timer.Tick();
    const double dt = timer.frameTime;
    gameTime += dt;
    gameTimeZero_ = false;
    totalTime += dt;
    totalTimeZero_ = false;
    sinceLastShot += shotPauseStep.value_or(dt);
    // With a shotInterval of 0 or less this never allows a shot.
    if (shotInterval > 0.0 && sinceLastShot >= shotInterval) canShoot = true;
}

void TGameClock::Reset() {
    gameCollisions = 0;
    running = false;
    gameTimeZero_ = true;
    sinceLastShot = 0.0;
    canShoot = false;
}
