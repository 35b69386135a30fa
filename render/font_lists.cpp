#include "render/font_lists.h"

#include <GL/gl.h>

TFontLists::~TFontLists() { Release(); }

int TFontLists::TextWidth(std::string_view text) const {
    float width = 0.0f;
    for (const char c : text) width += advances_[static_cast<unsigned char>(c)];
    return static_cast<int>(width + 0.5f);
}

bool TFontLists::Compile(const TFontGlyphs& glyphs) {
    Release();
    for (int code = 0; code < kListCount; ++code) advances_[static_cast<size_t>(code)] = glyphs[code].advance;
    base_ = glGenLists(kListCount);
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
        glNewList(base_ + code, GL_COMPILE);
        glBitmap(glyph.width, glyph.rows, glyph.originX, glyph.originY, glyph.advance, 0.0f,
                 glyph.bits.empty() ? nullptr : glyph.bits.data());
        glEndList();
    }
    glPopClientAttrib();
    return true;
}

void TFontLists::Release() {
    if (base_ == 0) return;
    glDeleteLists(base_, kListCount);
    base_ = 0;
}
