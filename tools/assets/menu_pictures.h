// The menu pictures under "Menu/": the background, the two button sheets and
// the credits page. Each is drawn stretched over the game's 800 x 600 virtual
// screen, so they are painted in virtual units and squeezed into
// power-of-two images here.
#pragma once

#include "tools/assets/canvas.h"
#include "tools/assets/font.h"

// One button of a sheet: its row (the button id) and its label. A hint is an
// item without an action: it is drawn as information, not as a button.
struct TMenuLabel {
    int row;
    const char* text;
    bool hint;
};

// 1024 x 1024, RGBA: opaque at the edges, slightly see-through in the middle
// so that a paused level shows faintly behind the in-game menu.
TCanvas MakeMenuBackground();

// 1024 x 512, RGBA: eight rows of 64 pixels; row 0 the title over the whole
// width, rows 1 to 7 a button each, normal look left, selected look right.
// Rows without a label stay transparent.
TCanvas MakeButtonSheet(const TFont& font, const char* title, const TMenuLabel* labels, int labelCount);

// 1024 x 1024, RGBA: the credits panel over a transparent surround.
TCanvas MakeCredits(const TFont& font);
