// SDL reports keys by USB scancode; the game names them by DirectInput scan
// code (the "Keys" settings hold such codes).
#pragma once

#include <SDL_scancode.h>

// The DirectInput scan code of an SDL scancode; 0 for keys DirectInput has no
// code for.
int DirectInputScanCode(SDL_Scancode scancode);
