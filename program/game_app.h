// The game from the first service made to the last one released: creates
// the services in order, opens the window, runs the main loop and shuts
// everything down again. main() runs it; so does the start-up benchmark.
#pragma once

struct TGameRunOptions {
    // Above 0: the game ends once it has presented this many frames (the
    // start-up benchmark's probe of the time to the first menu frame).
    int framesToDraw = 0;
};

// The program's exit code.
int RunGame(const TGameRunOptions& options = {});
