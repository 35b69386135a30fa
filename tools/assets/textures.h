// The pictures the game world draws: the level textures (under "Textures/",
// named by the levels' materials), the ball, the rope and the cursor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assets/canvas.h"

struct TTextureAsset {
    std::string file;  // relative to the game directory
    bool withAlpha;    // RGBA (opacity maps, the cursor) or RGB
    std::function<TCanvas()> make;
};

// Every texture the levels may name, then the ball and the rope; all tile
// seamlessly except the zone markers, which are drawn once over their disc.
std::vector<TTextureAsset> GameTextures();

// "Menu/cursor.png": the aim reticle, drawn centred on the aim point in play
// and from its top-left corner in the menus.
TCanvas MakeCursor();
