// vanto: the game.
#include "program/game_app.h"

int main(int, char**) { return RunGame(); }
