/*
 * Drives TGameClock from a TManualClock moved by hand, so every elapsed time is exact. A run
 * starts by setting running and ticking the timer once; the next Advance then measures only from
 * that tick.
 */
#include "sim/game_clock.h"

#include <gtest/gtest.h>

#include "shell/manual_clock.h"

TEST(GameClock, TimeTexts) {
    struct TCase {
        double seconds;
        const char* text;
    };
    // Minutes are split off before rounding, so 59.9996 reads "0:60.000" and not "1:0.000".
    // Seconds get no leading zero.
    const TCase cases[] = {{65.25, "1:5.250"}, {7.5, "0:7.500"}, {59.9996, "0:60.000"}, {0.0, "0:0.000"},
                           {3600.0, "60:0.000"}};
    for (const TCase& c : cases) EXPECT_EQ(TGameClock::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(GameClock, AdvancesOnlyWhileRunning) {
    TManualClock clock;
    TGameClock gameClock(clock);
    // The text before any run has a colon before the thousandths, unlike FormatTime(0.0), which
    // gives "0:0.000".
    EXPECT_EQ(gameClock.GameTimeText(), "0:0:000");
    clock.AdvanceSeconds(5.0);
    gameClock.Advance();
    EXPECT_EQ(gameClock.gameTime, 0.0);

    gameClock.running = true;
    gameClock.timer.Tick();  // the start of a run
    clock.AdvanceSeconds(1.5);
    gameClock.Advance();
    EXPECT_DOUBLE_EQ(gameClock.gameTime, 1.5);
    EXPECT_EQ(gameClock.GameTimeText(), "0:1.500");
    EXPECT_EQ(gameClock.TotalTimeText(), "0:1.500");
}

TEST(GameClock, ShotPause) {
    TManualClock clock;
    TGameClock gameClock(clock);
    gameClock.shotInterval = 0.01;
    gameClock.running = true;
    gameClock.timer.Tick();
    EXPECT_FALSE(gameClock.canShoot);
    clock.AdvanceSeconds(0.006);
    gameClock.Advance();
    EXPECT_FALSE(gameClock.canShoot);
    // Steps add up: 6 ms and 4 ms together reach the 10 ms interval.
    clock.AdvanceSeconds(0.004);
    gameClock.Advance();
    EXPECT_TRUE(gameClock.canShoot);  // at the first step 10 ms after the shot

    // A non-positive interval never allows a shot.
    TGameClock never(clock);
    never.shotInterval = 0.0;
    never.running = true;
    never.timer.Tick();
    clock.AdvanceSeconds(10.0);
    never.Advance();
    EXPECT_FALSE(never.canShoot);
}

TEST(GameClock, ResetStopsButKeepsTheGameTime) {
    TManualClock clock;
    TGameClock gameClock(clock);
    gameClock.running = true;
    gameClock.timer.Tick();
    gameClock.shotInterval = 0.01;
    gameClock.gameCollisions = 3;
    clock.AdvanceSeconds(2.0);
    gameClock.Advance();
    gameClock.Reset();
    EXPECT_FALSE(gameClock.running);
    EXPECT_FALSE(gameClock.canShoot);
    EXPECT_EQ(gameClock.gameCollisions, 0);
    EXPECT_EQ(gameClock.sinceLastShot, 0.0);
    EXPECT_EQ(gameClock.GameTimeText(), "0:0:000");
    // Only the text returns to its starting form; gameTime still holds the 2 seconds.
    EXPECT_DOUBLE_EQ(gameClock.gameTime, 2.0);
}
