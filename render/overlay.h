// Textured rectangles over the frame on a virtual screen of 800 × 600 units
// (origin top-left) stretched over an area of the window, whatever its size
// (the whole window, or the part of it the menus keep their shape in): the
// menus' background, titles, buttons and cursor, the credits page.
//
// Menu sheets hold eight rows of equal height: row 0 (the top of the picture)
// is the menu's title, rows 1 to 7 the button labels by button id. The left
// half of a row is the normal look, the right half the selected one.
//
// Each call draws one quad with the texture blended by its alpha, without the
// depth test, and leaves texturing and blending off, the depth test on and
// the matrices as it found them.
#pragma once

#include "render/screen_area.h"
#include "base/game_services.h"

constexpr int kVirtualScreenWidth = 800;
constexpr int kVirtualScreenHeight = 600;

// The whole texture over (x, y) to (x + width, y + height), virtual units.
void DrawImage(const TScreenArea& area, int x, int y, int width, int height, TTextureHandle texture);
// The whole texture over the whole virtual screen.
void DrawBackground(const TScreenArea& area, TTextureHandle texture);
// Row 0 of a menu sheet over the rectangle given in fractions (0..1) of the
// virtual screen.
void DrawMenuTitle(const TScreenArea& area, float x0, float y0, float x1, float y1, TTextureHandle texture);
// Row `id` (1..7) of a menu sheet, normal or selected half.
void DrawMenuButton(const TScreenArea& area, int id, bool selected, float x0, float y0, float x1, float y1,
                    TTextureHandle texture);

// A flat colour over a rectangle in pixels of `area` (origin its top-left),
// blended at `alpha`: the panels text is set on, and a flash over it all.
void DrawTintedRectangle(const TScreenArea& area, int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha);
