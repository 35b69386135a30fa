// A part of the window that 2-D drawing is placed in: the HUD's, the menus'.
#pragma once

// A rectangle of the window in pixels, placed as GL places viewports: from
// the window's lower-left corner.
struct TScreenArea {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
};

// The largest area of the shape aspectWidth : aspectHeight centred in a
// window of width x height pixels (bars at the sides of a wider window,
// above and below a taller one).
TScreenArea CentredArea(int width, int height, int aspectWidth, int aspectHeight);
