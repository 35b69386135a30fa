// The text font on the GL side: 256 display lists, one per character code,
// each drawing its glyph with glBitmap and moving the raster position on, and
// 256 more with each glyph grown all round (one pixel at the Part's size),
// for outlined text. The lists are built for the text's scale
// (text_scale.h): the glyphs were made at its cell height.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "render/glyph_bitmap.h"

class TFontLists {
public:
    static constexpr int kListCount = 256;

    TFontLists() = default;
    ~TFontLists();
    TFontLists(const TFontLists&) = delete;
    TFontLists& operator=(const TFontLists&) = delete;

    // Needs a current GL context. Codes whose glyph is empty keep an empty
    // list. False when GL has no lists to give. `scale`: the text scale the
    // glyphs were made for.
    bool Compile(const TFontGlyphs& glyphs, float scale = 1.0f);
    // Needs the context the lists were compiled in.
    void Release();

    // The list of code 0; the list of code c is Base() + c. 0 before Compile.
    uint32_t Base() const { return base_; }
    // The same for the grown glyphs: drawing a text with these and then with
    // Base() over it gives exactly the pixels of the text drawn at every
    // offset up to OutlineWidth() pixels away and then in place, in two
    // passes, not nine or more.
    uint32_t OutlineBase() const { return base_ == 0 ? 0 : base_ + kListCount; }
    int OutlineWidth() const { return outlineWidth_; }
    // The scale the lists were built for.
    float Scale() const { return scale_; }
    // How far the pen moves over `text` (8-bit codes), in whole pixels of
    // the screen.
    int TextWidth(std::string_view text) const;
    // The same in the Part's pixels: the screen's divided by the scale.
    int LayoutWidth(std::string_view text) const;

private:
    uint32_t base_ = 0;
    float scale_ = 1.0f;
    int outlineWidth_ = 1;
    std::array<float, kListCount> advances_{};
};
