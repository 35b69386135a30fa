// The process-wide game state that steers the main loop. The loop, the window
// events, the game world and the menus write it; a change takes effect on the
// next pass of the loop.
#pragma once

#include <cstdint>

enum TGameState : int32_t {
    gsMenu = 0,
    gsPaused = 1,
    gsQuit = 3,
    gsNewGame = 4,
    gsPlaying = 5,
    gsPause = 6,
    gsEndGame = 7,
    // A replay of a record plays in the window (from the records screen).
    gsWatching = 8,
};
