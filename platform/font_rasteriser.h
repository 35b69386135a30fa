// The text font: the system picks the face (fontconfig; on Windows its Fonts
// folder or the face the game ships), FreeType draws its glyphs into the
// 1-bit bitmaps the GL display lists are built from.
#pragma once

#include <cstdint>
#include <string>

#include "render/glyph_bitmap.h"

// The font the game's text is designed for: a bold Arial, or the face the
// system offers in its place (Liberation Sans Bold on Debian).
constexpr const char* kTextFontPattern = "Arial:bold";
// Cell height (ascent plus descent) in pixels, as Windows sizes a font asked
// for "12 pixels high".
constexpr int kTextFontCellHeight = 12;

struct TFontFile {
    std::string path;
    int faceIndex = 0;
};

// The file the system matches for fontconfig's `pattern` ("Arial:bold");
// false when it offers none (font_finder_*.cpp, one per system).
bool FindFontFile(const std::string& pattern, TFontFile& file);

// The Unicode character of a Windows-1252 code; 0 for the codes Windows-1252
// leaves undefined.
char32_t Windows1252ToUnicode(uint8_t code);

// Glyphs for codes 0 to 254 (Windows-1252 above 127) at the given cell height,
// hinted for black-and-white output, 1 bit per pixel. Control codes, undefined
// codes, characters the face lacks and code 255 stay empty. False when the file is
// not a font FreeType can read; `glyphs` is then all empty.
bool RasteriseFont(const TFontFile& file, int cellHeight, TFontGlyphs& glyphs);

// FindFontFile and RasteriseFont for the game's text font at `cellHeight`;
// `file` is the face found, for making the glyphs again at another size.
bool LoadTextFont(int cellHeight, TFontFile& file, TFontGlyphs& glyphs);
