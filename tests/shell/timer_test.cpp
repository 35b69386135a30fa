#include "shell/timer.h"

#include <gtest/gtest.h>

#include "shell/manual_clock.h"

TEST(Timer, StartsWithoutAMeasurement) {
    TManualClock clock;
    const TTimer timer(clock);
    EXPECT_EQ(timer.frameTime, -1.0);
    EXPECT_EQ(timer.fps, 0.0);
    EXPECT_TRUE(timer.highResolution);
}

TEST(Timer, HighResolutionFrameTimeAndRateWindow) {
    TManualClock clock;
    clock.frequency = 1000;
    clock.counter = 5000;
    TTimer timer(clock);
    timer.Tick();  // measures from counter 0: the whole "uptime"
    EXPECT_DOUBLE_EQ(timer.frameTime, 5.0);
    timer.fps = 0.0;

    // At exactly 50 Hz the window closes after six ticks (0.12 s > 0.1 s).
    for (int i = 1; i <= 6; ++i) {
        clock.counter += 20;
        timer.Tick();
        EXPECT_DOUBLE_EQ(timer.frameTime, 0.02);
        if (i < 6) {
            EXPECT_EQ(timer.fps, 0.0) << "tick " << i;
        }
    }
    EXPECT_NEAR(timer.fps, 50.0, 1e-9);
    EXPECT_EQ(timer.frames, 0);
}

TEST(Timer, FallbackFrameTimeChangesOnlyWhenAWindowCloses) {
    TManualClock clock;
    clock.frequency = 0;
    TTimer timer(clock);
    EXPECT_FALSE(timer.highResolution);

    clock.milliseconds = 50;
    timer.Tick();
    EXPECT_EQ(timer.frameTime, -1.0);
    clock.milliseconds = 100;
    timer.Tick();
    EXPECT_EQ(timer.frameTime, -1.0);  // 0.1 is not more than 0.1
    clock.milliseconds = 120;
    timer.Tick();
    EXPECT_NEAR(timer.frameTime, 0.04, 1e-6);  // 0.12 s over three frames
    EXPECT_NEAR(timer.fps, 25.0, 1e-3);
    clock.milliseconds = 150;
    timer.Tick();
    EXPECT_NEAR(timer.frameTime, 0.04, 1e-6);
}

TEST(FrameRateLimiter, SleepsAwayTheRestOfTheFrame) {
    struct TCase {
        double frameSeconds;
        std::vector<uint32_t> sleeps;
    };
    const TCase cases[] = {
        {0.010, {6}},      // 16.67 - 10 = 6.67, truncated
        {0.001, {15}},
        {0.017, {}},      // longer than a frame: no sleep
        {0.030, {}},
        {0.0, {}},         // zero frame time: no sleep
    };
    for (const TCase& c : cases) {
        TManualClock clock;
        clock.frequency = 1000000;
        TFrameRateLimiter limiter(clock);
        limiter.LimitFrameRate();  // first call measures from 0 (the uptime)
        clock.sleeps.clear();
        clock.AdvanceSeconds(c.frameSeconds);
        limiter.LimitFrameRate();
        EXPECT_EQ(clock.sleeps, c.sleeps) << "frame of " << c.frameSeconds << " s";
    }
}

TEST(FrameRateLimiter, DoesNotSleepOnANegativeFrameTime) {
    // A counter that runs backwards gives a negative frame time.
    TManualClock clock;
    clock.counter = 1000000;
    TFrameRateLimiter limiter(clock);
    limiter.LimitFrameRate();
    clock.sleeps.clear();
    clock.counter -= 5000;
    limiter.LimitFrameRate();
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FrameRateLimiter, TheSleepIsNotCountedInTheNextFrame) {
    TManualClock clock;
    TFrameRateLimiter limiter(clock);
    limiter.LimitFrameRate();
    clock.AdvanceSeconds(0.010);
    limiter.LimitFrameRate();
    ASSERT_EQ(clock.sleeps.back(), 6u);
    EXPECT_DOUBLE_EQ(limiter.Timer().frameTime, 0.006);  // the second tick measured the sleep
}
