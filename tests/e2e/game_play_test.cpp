// A player's way through the real game: start a game, pause, leave to the
// main menu, quit.
#include <gtest/gtest.h>

#include "tests/e2e/game_session.h"

TEST(GamePlay, StartPauseLeaveAndQuit) {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    TGameSession game;
    ASSERT_TRUE(game.Start({"SDL_AUDIODRIVER=dummy"})) << game.Output();

    TImage menuBefore;
    ASSERT_TRUE(game.Screenshot(menuBefore));
    game.Keys("Return");  // New Game
    game.Keys("Escape");  // pause: the in-game menu over the level
    TImage paused;
    ASSERT_TRUE(game.Screenshot(paused));
    game.Keys("Up");      // wraps to the fourth button: Leave Game
    game.Keys("Return");
    TImage menuAfter;
    ASSERT_TRUE(game.Screenshot(menuAfter));
    ASSERT_TRUE(game.Running()) << game.Output();
    game.Keys("Escape");  // Escape in the main menu ends the program
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();

    // The same main menu, its first button selected again.
    EXPECT_EQ(MeanDifference(menuBefore, menuAfter), 0.0);
    EXPECT_GT(MeanDifference(menuBefore, paused), 5.0);
}
