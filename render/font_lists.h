// The text font on the GL side: 256 display lists, one per character code,
// each drawing its glyph with glBitmap and moving the raster position on, and
// 256 more with each glyph grown by one pixel all round, for outlined text.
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
    // list. False when GL has no lists to give.
    bool Compile(const TFontGlyphs& glyphs);
    // Needs the context the lists were compiled in.
    void Release();

    // The list of code 0; the list of code c is Base() + c. 0 before Compile.
    uint32_t Base() const { return base_; }
    // The same for the grown glyphs: drawing a text with these and then with
    // Base() over it gives exactly the pixels of the text drawn at its eight
    // neighbouring pixel offsets and then in place, in two passes, not nine.
    uint32_t OutlineBase() const { return base_ == 0 ? 0 : base_ + kListCount; }
    // How far the pen moves over `text` (8-bit codes), in whole pixels.
    int TextWidth(std::string_view text) const;

private:
    uint32_t base_ = 0;
    std::array<float, kListCount> advances_{};
};
