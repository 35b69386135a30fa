// A bitmap font as glBitmap draws it: one 1-bit picture per 8-bit character
// code. The platform rasterises the glyphs (FreeType here, GDI on Windows);
// the renderer compiles them into display lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TGlyphBitmap {
    int width = 0;  // pixels
    int rows = 0;
    // From the bitmap's lower-left corner to the pen position on the baseline,
    // in pixels (glBitmap's xorig, yorig).
    float originX = 0.0f;
    float originY = 0.0f;
    float advance = 0.0f;  // pen movement to the right after the glyph, pixels
    // `rows` rows of (width + 7) / 8 bytes each, bottom row first, the leftmost
    // pixel in the most significant bit: glBitmap's layout at unpack alignment 1.
    std::vector<uint8_t> bits;

    // A code with no glyph draws nothing and does not move the pen.
    bool Empty() const { return advance == 0.0f && bits.empty(); }
    static int BytesPerRow(int width) { return (width + 7) / 8; }
};

using TFontGlyphs = std::array<TGlyphBitmap, 256>;  // by character code
