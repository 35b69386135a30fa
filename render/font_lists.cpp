#include "render/font_lists.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// The glyph grown by `by` pixels in each of the eight directions: a picture
// 2 * by pixels wider and higher, its origin `by` pixels further in, the same
// advance.
TGlyphBitmap Grown(const TGlyphBitmap& glyph, int by) {
    if (glyph.width <= 0 || glyph.rows <= 0 || glyph.bits.empty()) return glyph;
    TGlyphBitmap grown;
    grown.width = glyph.width + 2 * by;
    grown.rows = glyph.rows + 2 * by;
    grown.originX = glyph.originX + static_cast<float>(by);
    grown.originY = glyph.originY + static_cast<float>(by);
    grown.advance = glyph.advance;
    const int inRow = TGlyphBitmap::BytesPerRow(glyph.width);
    const int outRow = TGlyphBitmap::BytesPerRow(grown.width);
    grown.bits.assign(static_cast<size_t>(outRow) * static_cast<size_t>(grown.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const uint8_t byte = glyph.bits[static_cast<size_t>(y * inRow + x / 8)];
            if ((byte & (0x80 >> (x % 8))) == 0) continue;
            // Pixel (x, y) lands on (x + by, y + by) of the grown picture and
            // covers the square `by` pixels round it there.
            for (int gy = y; gy <= y + 2 * by; ++gy) {
                for (int gx = x; gx <= x + 2 * by; ++gx) {
                    grown.bits[static_cast<size_t>(gy * outRow + gx / 8)] |= static_cast<uint8_t>(0x80 >> (gx % 8));
                }
            }
        }
    }
    return grown;
}

void CompileGlyph(uint32_t list, const TGlyphBitmap& glyph) {
    glNewList(list, GL_COMPILE);
    glBitmap(glyph.width, glyph.rows, glyph.originX, glyph.originY, glyph.advance, 0.0f,
             glyph.bits.empty() ? nullptr : glyph.bits.data());
    glEndList();
}
}  // namespace

TFontLists::~TFontLists() { Release(); }

int TFontLists::TextWidth(std::string_view text) const {
    float width = 0.0f;
    for (const char c : text) width += advances_[static_cast<unsigned char>(c)];
    return static_cast<int>(width + 0.5f);
}

int TFontLists::LayoutWidth(std::string_view text) const {
    if (scale_ == 1.0f) return TextWidth(text);
    return static_cast<int>(std::ceil(static_cast<float>(TextWidth(text)) / scale_));
}

bool TFontLists::Compile(const TFontGlyphs& glyphs, float scale) {
    Release();
    scale_ = scale;
    outlineWidth_ = std::max(1, static_cast<int>(std::lround(scale)));
    for (int code = 0; code < kListCount; ++code) advances_[static_cast<size_t>(code)] = glyphs[code].advance;
    base_ = glGenLists(2 * kListCount);
    if (base_ == 0) return false;

    // The glyph rows are packed byte by byte, most significant bit first;
    // whatever the pixel-store state was, it comes back afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    for (int code = 0; code < kListCount; ++code) {
        const TGlyphBitmap& glyph = glyphs[code];
        if (glyph.Empty()) continue;
        CompileGlyph(base_ + code, glyph);
        CompileGlyph(OutlineBase() + code, Grown(glyph, outlineWidth_));
    }
    glPopClientAttrib();
    return true;
}

void TFontLists::Release() {
    if (base_ == 0) return;
    glDeleteLists(base_, 2 * kListCount);
    base_ = 0;
}
