// Play time, the HUD's time texts and collision count, and the pause
// between two hook shots. Advanced once per physics step while running; it
// measures real time with its own timer, not the number of steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/timer.h"

class TGameClock {
public:
    explicit TGameClock(IClockSource& clock);

    // Once per physics step; does nothing unless running. The shot pause
    // counts the real time measured here or, when `shotPauseStep` is given,
    // that many seconds: a game world that steps by ticks counts it in ticks.
    void Advance(std::optional<double> shotPauseStep = std::nullopt);
    // At every level restart: stops the clock and the shot pause.
    void Reset();

    // "%i:%2.3f": whole minutes, then the remaining seconds with three decimals.
    static std::string FormatTime(double seconds);

    // The HUD's texts, made when shown. Each reads "0:0:000" from
    // construction, and the game time's from every Reset, the total time's
    // from every ShowTotalTimeAsZero, until the next Advance.
    std::string GameTimeText() const { return gameTimeZero_ ? kZeroText : FormatTime(gameTime); }
    std::string TotalTimeText() const { return totalTimeZero_ ? kZeroText : FormatTime(totalTime); }
    void ShowTotalTimeAsZero() { totalTimeZero_ = true; }

    double gameTime = 0.0;
    int32_t gameCollisions = 0;
    double totalTime = 0.0;
    bool running = false;
    bool canShoot = false;
    double sinceLastShot = 0.0;
    double shotInterval = 0.0;
    TTimer timer;

private:
    static constexpr const char* kZeroText = "0:0:000";
    bool gameTimeZero_ = true;
    bool totalTimeZero_ = true;
};
