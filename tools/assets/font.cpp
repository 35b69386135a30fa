/*
 * Finds a font file, opens it with FreeType and paints single lines of text. Measuring and
 * rendering share one layout loop, so the width that places a label agrees with the glyphs drawn.
 * DrawLabel takes the coverage mask, derives the wider masks for glow, shadow and outline from it
 * and paints them from back to front. The layout sets the size and the glyph slot of the one
 * FreeType face, so even const calls on the same font must not run at the same time.
 */
#include "tools/assets/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9 gives (3 << 6)
// | 0x29 = 0xE9. A sequence cut off by the end of the text yields the code gathered so far.
std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t code = c;
        if (c >= 0xF0) {
            extra = 3;
            code = c & 0x07u;
        } else if (c >= 0xE0) {
            extra = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xC0) {
            extra = 1;
            code = c & 0x1Fu;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        codes.push_back(code);
    }
    return codes;
}

}  // namespace

struct TFont::TImpl {
    // The face belongs to this library, which must outlive it.
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // Sets the size and lays out the glyphs: calls `onGlyph(bitmap, left, top)`
    // with pen positions in whole pixels; returns the advance in pixels.
    template <class OnGlyph>
    float Layout(std::string_view text, float emPixels, float stretch, OnGlyph onGlyph) const {
        // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 20 pixels
        // become 1280.
        const auto height = static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0f));
        const auto width = static_cast<FT_F26Dot6>(std::lround(emPixels * stretch * 64.0f));
        FT_Set_Char_Size(face, width, height, 72, 72);
        FT_Pos pen = 0;  // 26.6
        FT_UInt previous = 0;
        for (uint32_t code : DecodeUtf8(text)) {
            const FT_UInt glyph = FT_Get_Char_Index(face, code);
            // Glyph 0 stands for a character the font lacks; no kerning is applied on either side
            // of it, nor before the first glyph.
            if (previous && glyph && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
            }
            // A glyph that fails to load is skipped without moving the pen.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            // The bitmap lives in the face's slot and the next load overwrites it, so the callback
            // must use it at once. Only the drawn position is rounded, 100 / 64 to 2 pixels for
            // example; the pen keeps its fraction, so rounding errors do not add up.
            onGlyph(slot->bitmap, static_cast<int>((pen + 32) >> 6) + slot->bitmap_left, slot->bitmap_top);
            pen += slot->advance.x;
            previous = glyph;
        }
        return static_cast<float>(pen) / 64.0f;
    }
};

std::string TFont::FindBoldSans() {
    if (!FcInit()) throw std::runtime_error("fontconfig could not start");
    FcPattern* pattern = FcPatternCreate();
    // The first family is preferred and the second is the fallback. Both substitution calls below
    // have to run before the match.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into the match, so it is copied before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (file.empty()) throw std::runtime_error("no bold sans font found (install fonts-liberation2)");
    return file;
}

TFont::TFont(const std::string& file) : impl_(std::make_unique<TImpl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType could not start");
    if (FT_New_Face(impl_->library, file.c_str(), 0, &impl_->face) != 0) {
        // The destructor does not run when a constructor throws, so the library is released here.
        FT_Done_FreeType(impl_->library);
        throw std::runtime_error("FreeType cannot open the font " + file);
    }
}

TFont::~TFont() {
    // The face goes first, because closing the library also frees its faces.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
}

float TFont::Measure(std::string_view text, float emPixels, float stretch) const {
    // The empty callback drops the bitmaps and keeps only the advance; the glyphs are still
    // rasterised.
    return impl_->Layout(text, emPixels, stretch, [](const FT_Bitmap&, int, int) {});
}

TMask TFont::Render(std::string_view text, float emPixels, float stretch, int margin, int* baseline) const {
    const float width = Measure(text, emPixels, stretch);
    const int ascent = static_cast<int>(std::ceil(emPixels * 1.0f));
    const int descent = static_cast<int>(std::ceil(emPixels * 0.3f));
    // An em of 25 with a margin of 2 gives 25 + 8 + 4 = 37 rows and a baseline at row 27. The two
    // extra columns leave one on each side, which is why x below starts at margin + 1.
    TMask mask(static_cast<int>(std::ceil(width)) + 2 * margin + 2, ascent + descent + 2 * margin);
    const int base = margin + ascent;
    impl_->Layout(text, emPixels, stretch, [&](const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = margin + 1 + left + static_cast<int>(col);
                const int y = base - top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) continue;
                const float v = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col] / 255.0f;
                // Neighbouring glyphs may overlap; their coverage adds up, but not beyond 1.
                mask.At(x, y) = std::min(1.0f, mask.At(x, y) + v);
            }
        }
    });
    if (baseline) *baseline = base;
    return mask;
}

void DrawLabel(TCanvas& canvas, const TFont& font, std::string_view text, float x, float y, float emPixels,
               float stretch, const TLabelStyle& style, TAlign align) {
    // Leaves room for the widest effect, so that blurs are not cut off: an outline of 3 and a glow
    // radius of 6 give 2 + 12 = 14.
    const int margin =
        2 + std::max({style.outlineWidth, style.glowRadius * 2, style.shadowOffset + style.shadowBlur * 2});
    int baseline = 0;
    const TMask glyphs = font.Render(text, emPixels, stretch, margin, &baseline);
    const float width = font.Measure(text, emPixels, stretch);
    float left = x;
    if (align == TAlign::Centre) left = x - width * 0.5f;
    if (align == TAlign::Right) left = x - width;
    // Takes back the margin and the extra column of Render, so the pen starts at `left`.
    const int dx = static_cast<int>(std::lround(left)) - margin - 1;
    // The baseline lies half a capital's height below y: for y = 33 and an em of 30 that is 43.74,
    // rounded to 44.
    const int dy = static_cast<int>(std::lround(y + emPixels * TFont::kCapHeight * 0.5f)) - baseline;

    TMask body = glyphs;
    if (style.outlineWidth > 0) body.Dilate(style.outlineWidth);
    if (style.glow.a > 0.0f && style.glowRadius > 0) {
        TMask glow = body;
        glow.Dilate(style.glowRadius / 2);
        glow.Blur(style.glowRadius);
        canvas.DrawMask(glow, dx, dy, style.glow);
    }
    if (style.shadow.a > 0.0f) {
        TMask shadow = body;
        shadow.Blur(style.shadowBlur);
        canvas.DrawMask(shadow, dx + style.shadowOffset, dy + style.shadowOffset, style.shadow);
    }
    // Paints the whole grown shape; the glyphs drawn last cover its inside and leave the rim.
    if (style.outlineWidth > 0 && style.outline.a > 0.0f) canvas.DrawMask(body, dx, dy, style.outline);
    const float top = static_cast<float>(dy + baseline) - emPixels * TFont::kCapHeight;
    const float bottom = static_cast<float>(dy + baseline);
    canvas.DrawMask(glyphs, dx, dy, [&](float, float py) {
        // The gradient spans the capitals only; parts below the baseline keep the bottom colour.
        return Mix(style.top, style.bottom, Clamp01((py - top) / std::max(1.0f, bottom - top)));
    });
}
