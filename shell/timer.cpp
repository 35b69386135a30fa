/*
 * Measures frame times from a clock and sleeps away the rest of a 1/60 s frame.
 */
#include "shell/timer.h"

namespace {
constexpr double kRateWindow = static_cast<double>(0.1f);
constexpr double kFrameBudget = 0.016666666666666666;  // 1/60 s
}  // namespace

TTimer::TTimer(IClockSource& clock) : clock_(&clock) {
    int64_t ticksPerSecond = 0;
    highResolution = clock_->CounterFrequency(ticksPerSecond) && ticksPerSecond > 0;
    frequency = highResolution ? ticksPerSecond : 0;
}

void TTimer::Tick() {
    if (highResolution) {
        previous = current;
        current = clock_->Counter();
        frameTime = static_cast<double>(current - previous) / static_cast<double>(frequency);
        frames += 1;
        accumulated += frameTime;
        // At 1/60 s a frame, six frames fall just short of the window; the seventh gives 7 /
        // 0.1167 = 60.
        if (accumulated > kRateWindow) {
            fps = (1.0 / accumulated) * frames;
            accumulated = 0.0;
            frames = 0;
        }
        return;
    }
    // Milliseconds times the single-precision 0.001, in float arithmetic.
    const double now = static_cast<float>(clock_->MultimediaMilliseconds()) * 0.001f;
    accumulated = now;
    frames += 1;
    // frames was raised just above, so it cannot be zero in the division.
    if (now - lastRateTime > kRateWindow) {
        frameTime = (now - lastRateTime) / frames;
        fps = 1.0 / frameTime;
        frames = 0;
        lastRateTime = now;
    }
}

TFrameRateLimiter::TFrameRateLimiter(IClockSource& clock) : clock_(&clock), timer_(clock) {}

void TFrameRateLimiter::LimitFrameRate() {
    timer_.Tick();
    const double remaining = kFrameBudget - timer_.frameTime;
    // The upper bound rules out a frameTime of zero or less, such as the -1 before any
    // measurement. After 5 ms of work 11.67 ms remain, cut to 11.
    if (remaining > 0.0 && remaining < kFrameBudget) {
        clock_->Sleep(static_cast<uint32_t>(remaining * 1000.0));
    }
    // With the counter, the next measurement starts here, after the sleep.
    timer_.Tick();
}
