#include "config_tool/display_modes.h"

#include <SDL.h>

std::vector<std::pair<int, int>> DisplayModes() {
    std::vector<std::pair<int, int>> modes;
    // The video system only for the question: the dialog is Qt's.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.emplace_back(mode.w, mode.h);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return modes;
}
