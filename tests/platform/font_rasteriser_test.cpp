#include "platform/font_rasteriser.h"

#include <gtest/gtest.h>

namespace {
// Pixels set in one glyph.
int LitPixels(const TGlyphBitmap& glyph) {
    int lit = 0;
    for (uint8_t byte : glyph.bits) lit += __builtin_popcount(byte);
    return lit;
}

struct TFontTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(FindFontFile(kTextFontPattern, file)) << "fontconfig matches no font for Arial:bold";
        ASSERT_TRUE(RasteriseFont(file, kTextFontCellHeight, glyphs));
    }
    TFontFile file;
    TFontGlyphs glyphs;
};
}  // namespace

TEST_F(TFontTest, BoldArialIsLiberationSansBoldOnDebian) {
    EXPECT_NE(file.path.find("LiberationSans-Bold."), std::string::npos) << file.path;
}

TEST_F(TFontTest, GlyphsFitATwelvePixelCell) {
    const TGlyphBitmap& h = glyphs['H'];
    const TGlyphBitmap& g = glyphs['g'];
    // Capitals stand on the baseline; in a 12-pixel cell they are 8 or 9 high.
    EXPECT_EQ(h.originY, 0.0f);
    EXPECT_GE(h.rows, 7);
    EXPECT_LE(h.rows, 9);
    EXPECT_GT(g.originY, 0.0f);  // the descender reaches below the baseline
    EXPECT_LE(g.rows, 12);
    EXPECT_EQ(h.bits.size(), size_t(TGlyphBitmap::BytesPerRow(h.width) * h.rows));
    // Whole-pixel advances keep the letters of a line evenly spaced.
    EXPECT_GE(h.advance, 7.0f);
    EXPECT_LE(h.advance, 10.0f);
    EXPECT_EQ(h.advance, static_cast<float>(static_cast<int>(h.advance)));
}

TEST_F(TFontTest, BitmapRowsRunFromTheBottom) {
    // 'T' has its bar at the top: the last stored row is the widest.
    const TGlyphBitmap& t = glyphs['T'];
    const int rowBytes = TGlyphBitmap::BytesPerRow(t.width);
    const auto rowPixels = [&](int row) {
        int lit = 0;
        for (int i = 0; i < rowBytes; ++i) lit += __builtin_popcount(t.bits[size_t(row) * rowBytes + i]);
        return lit;
    };
    EXPECT_GT(rowPixels(t.rows - 1), rowPixels(0));
}

TEST_F(TFontTest, CodesAboveOneHundredTwentySevenAreWindows1252) {
    struct TCase {
        uint8_t code;
        bool drawn;
    };
    const TCase cases[] = {
        {'A', true},  {0x80, true},   // euro sign
        {0x81, false},                // undefined in Windows-1252
        {0x8A, true},                 // S with caron
        {0xE9, true},                 // e acute
        {0xFF, false},                // the font stops at 254
        {0x01, false}, {0x7F, false}, // control codes
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LitPixels(glyphs[c.code]) > 0, c.drawn) << "code " << int(c.code);
    }
    EXPECT_EQ(LitPixels(glyphs[' ']), 0);
    EXPECT_GT(glyphs[' '].advance, 0.0f);  // a space draws nothing but moves on
    EXPECT_TRUE(glyphs[0xFF].Empty());
}

TEST(Windows1252, MapsTheCodesWhereItDiffersFromLatin1) {
    EXPECT_EQ(Windows1252ToUnicode(0x41), U'A');
    EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Windows1252ToUnicode(0x8D), 0u);
    EXPECT_EQ(Windows1252ToUnicode(0x99), U'\u2122');
    EXPECT_EQ(Windows1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Windows1252ToUnicode(0xA0), U'\u00A0');
    EXPECT_EQ(Windows1252ToUnicode(0xFF), U'\u00FF');
}

TEST(FontFile, AFileThatIsNoFontIsRefused) {
    TFontGlyphs glyphs;
    glyphs['A'].advance = 3.0f;
    EXPECT_FALSE(RasteriseFont(TFontFile{"/nonexistent/font.ttf", 0}, 12, glyphs));
    EXPECT_TRUE(glyphs['A'].Empty());
}
