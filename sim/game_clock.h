// Play time, the HUD's time texts and collision count, and the pause
// between two hook shots. Advanced once per physics step while running; it
// measures real time with its own timer, not the number of steps.
#pragma once

#include <cstdint>
#include <string>

#include "shell/timer.h"

class TGameClock {
public:
    explicit TGameClock(IClockSource& clock);

    // Once per physics step; does nothing unless running.
    void Advance();
    // At every level restart: stops the clock and the shot pause.
    void Reset();

    // "%i:%2.3f": whole minutes, then the remaining seconds with three decimals.
    static std::string FormatTime(double seconds);

    double gameTime = 0.0;
    int32_t gameCollisions = 0;
    double totalTime = 0.0;
    std::string gameTimeText = "0:0:000";
    std::string totalTimeText = "0:0:000";
    bool running = false;
    bool canShoot = false;
    double sinceLastShot = 0.0;
    double shotInterval = 0.0;
    TTimer timer;
};
