// The screen-space drawing the menus use: pictures on the 800 x 600 virtual
// screen, menu sheet rows and text. The GL window implements it.
#pragma once

#include <string_view>

#include "sim/game_services.h"

class IOverlayPainter {
public:
    virtual ~IOverlayPainter() = default;
    // The whole texture over (x, y)-(x + width, y + height) in virtual units.
    virtual void DrawImage(int x, int y, int width, int height, TTextureHandle texture) const = 0;
    virtual void DrawBackground(TTextureHandle texture) const = 0;
    // Row 0 of a menu sheet over a rectangle given in fractions of the screen.
    virtual void DrawMenuTitle(float x0, float y0, float x1, float y1, TTextureHandle texture) const = 0;
    // Row `id` of a sheet, its selected (right) or normal (left) half.
    virtual void DrawMenuButton(int id, bool selected, float x0, float y0, float x1, float y1,
                                TTextureHandle texture) const = 0;
    virtual void PrintText(int x, int y, std::string_view text) const = 0;
    virtual void RequestScreenshot() = 0;
    // The configured window size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};
