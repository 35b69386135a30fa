// Bitmap text at window pixel positions: the HUD lines, the menus' version
// line. Drawn with the font's display lists, green unless told otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/vector_math.h"
#include "render/screen_area.h"

class TFontLists;

constexpr size_t kMaxScreenTextLength = 255;

// printf-style formatting for PrintScreenText; the result is cut to
// kMaxScreenTextLength characters.
std::string FormatScreenText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Draws `text` (8-bit character codes; longer text is cut to
// kMaxScreenTextLength) with `font`'s lists. (x, y) counts the Part's pixels
// from the top-left of `area`, each the font's scale of the screen's
// (text_scale.h; 1 at the Part's size): the pen starts at x - 1 on the
// baseline 13 pixels below y. The game places its HUD in an area of the
// configured size from the window's lower-left corner, not by the current
// client size (unless told to fit the window). Turns the depth test on.
void PrintScreenText(const TFontLists& font, const TScreenArea& area, int x, int y, std::string_view text,
                     const TVec3f& colour = TVec3f{0.0f, 1.0f, 0.0f});
// The same text with a near-black outline (one pixel at the Part's size) under it, so that it
// reads on a bright or a busy background: the font's grown glyphs in the
// outline's colour, then its glyphs over them.
void PrintOutlinedScreenText(const TFontLists& font, const TScreenArea& area, int x, int y, std::string_view text,
                             const TVec3f& colour);
