// The game started as a player starts it, ended once its first menu frame is
// on the screen: what the start-up benchmark times. Run in the game directory.
#include "program/game_app.h"

int main(int, char**) {
    TGameRunOptions options;
    options.framesToDraw = 1;
    return RunGame(options);
}
