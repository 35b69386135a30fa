/*
 * Draws a font file's glyphs as 1-bit bitmaps, one for each Windows-1252 code. LoadTextFont finds
 * the file and hands it to RasteriseFont, which maps each code to Unicode, has FreeType render it
 * and turns the result into glBitmap's layout. Only failing to find, open or size the font fails
 * the call; a single glyph that cannot be had just stays empty.
 */
#include "platform/font_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {
// Codes 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The last code that gets a glyph: the font's lists stop before 255.
constexpr int kLastGlyphCode = 254;

struct TFtLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using TFtLibraryPtr = std::unique_ptr<FT_LibraryRec_, TFtLibraryDeleter>;

struct TFtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using TFtFacePtr = std::unique_ptr<FT_FaceRec_, TFtFaceDeleter>;

bool IsControlCode(uint8_t code) { return code < 0x20 || code == 0x7F; }

// Copies FreeType's 1-bit bitmap (top row first, rows padded to `pitch`)
// into glBitmap's layout (bottom row first, rows packed).
TGlyphBitmap ToGlyphBitmap(const FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    TGlyphBitmap glyph;
    // FreeType counts in 64ths of a pixel; adding 32 rounds to the nearest whole one: 420 (6.56
    // pixels) gives 7, 415 gives 6.
    glyph.advance = static_cast<float>((slot->advance.x + 32) >> 6);
    // A space has no pixels but must still move the pen, so the advance is set before this return.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;

    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.originX = static_cast<float>(-slot->bitmap_left);
    // The rows below the baseline: a glyph of 9 rows whose top is 7 above it gives 2.
    glyph.originY = static_cast<float>(glyph.rows - slot->bitmap_top);
    const int rowBytes = TGlyphBitmap::BytesPerRow(glyph.width);
    glyph.bits.resize(static_cast<size_t>(rowBytes) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
        // A negative pitch means FreeType already stores the bottom row first.
        const int sourceRow = bitmap.pitch >= 0 ? row : glyph.rows - 1 - row;
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(sourceRow) * bitmap.pitch;
        uint8_t* target = glyph.bits.data() + static_cast<size_t>(glyph.rows - 1 - row) * rowBytes;
        // Copies only the packed bytes, leaving out any padding the pitch adds.
        std::copy(source, source + rowBytes, target);
    }
    return glyph;
}
}  // namespace

char32_t Windows1252ToUnicode(uint8_t code) {
    if (code >= 0x80 && code <= 0x9F) return kWindows1252High[code - 0x80];
    return code;
}

bool RasteriseFont(const TFontFile& file, int cellHeight, TFontGlyphs& glyphs) {
    // Emptied first, so that each early return below leaves no glyphs of an earlier font.
    glyphs = TFontGlyphs{};

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) return false;
    const TFtLibraryPtr library(rawLibrary);

    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.path.c_str(), file.faceIndex, &rawFace) != 0) return false;
    // Declared after the library and so destroyed before it: FT_Done_FreeType would free the face
    // too, and freeing it again afterwards would be an error.
    const TFtFacePtr face(rawFace);

    // Windows sizes a font by its cell (ascent plus descent), not by its em.
    FT_Size_RequestRec size{};
    size.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // In 64ths of a pixel: a cell of 12 pixels is 768. The width left at 0 follows the height.
    size.height = static_cast<FT_Long>(cellHeight) << 6;
    if (FT_Request_Size(face.get(), &size) != 0) return false;

    for (int code = 0; code <= kLastGlyphCode; ++code) {
        const uint8_t byte = static_cast<uint8_t>(code);
        if (IsControlCode(byte)) continue;
        const char32_t character = Windows1252ToUnicode(byte);
        if (character == 0) continue;
        const FT_UInt glyphIndex = FT_Get_Char_Index(face.get(), character);
        // Index 0 is the font's "missing character" glyph, often a box; skipping it leaves the
        // code blank.
        if (glyphIndex == 0) continue;
        if (FT_Load_Glyph(face.get(), glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        glyphs[code] = ToGlyphBitmap(face->glyph);
    }
    return true;
}

bool LoadTextFont(int cellHeight, TFontFile& file, TFontGlyphs& glyphs) {
    if (!FindFontFile(kTextFontPattern, file)) {
        // RasteriseFont, which would empty the glyphs, is not reached on this path.
        glyphs = TFontGlyphs{};
        return false;
    }
    return RasteriseFont(file, cellHeight, glyphs);
}
