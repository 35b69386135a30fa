// Frame timer: the time between two Tick calls and a frame-rate figure that
// is refreshed ten times a second.
#pragma once

#include <cstdint>

#include "shell/clock_source.h"

// Everything a timer has measured: copied as a whole when a recorded run
// starts again from where it was.
struct TTimerState {
    // Seconds measured by the latest Tick (high resolution), or the average
    // frame time over the latest 0.1 s window (fallback); -1 before any.
    double frameTime = -1.0;
    double fps = 0.0;

    int64_t frequency = 0;
    int64_t current = 0;
    int64_t previous = 0;
    double lastRateTime = 0.0;
    double accumulated = 0.0;
    int32_t frames = 0;
    bool highResolution = false;
};

class TTimer : public TTimerState {
public:
    // Reads the counter frequency; without a high-resolution counter the
    // timer falls back to the multimedia millisecond timer.
    explicit TTimer(IClockSource& clock);

    void Tick();

    const TTimerState& State() const { return *this; }
    void Restore(const TTimerState& state) { static_cast<TTimerState&>(*this) = state; }
    // Takes what `state` measured; the timer keeps its clock.
    TTimer& operator=(const TTimerState& state) {
        Restore(state);
        return *this;
    }

private:
    IClockSource* clock_;
};

// Caps the frame rate at 60 by sleeping away what is left of 1/60 s.
class TFrameRateLimiter {
public:
    explicit TFrameRateLimiter(IClockSource& clock);
    void LimitFrameRate();
    const TTimer& Timer() const { return timer_; }
    TTimer& Timer() { return timer_; }

private:
    IClockSource* clock_;
    TTimer timer_;
};
