// The screen-space drawing the menus use: pictures on the 800 x 600 virtual
// screen, menu sheet rows and text. The GL window implements it.
#pragma once

#include <string_view>

#include "base/game_services.h"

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
    // Green text whose baseline starts 13 pixels below (x, y), in pixels of
    // the menus' screen from its top-left.
    virtual void PrintText(int x, int y, std::string_view text) const = 0;
    // The width of a line of PrintText, in pixels.
    virtual int TextWidth(std::string_view text) const = 0;
    // A flat colour blended at `alpha` (0 to 1) over a rectangle in pixels of
    // the menus' screen: the panels text is set on.
    virtual void DrawPanel(int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) const = 0;
    virtual void RequestScreenshot() = 0;
    // The size in pixels of the screen the menus are drawn on: the
    // configured window size, or with [Video] fit_window the part of the
    // window the 800 x 600 virtual screen fills.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
};
