#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/overlay.h"
#include "render/screen_text.h"
#include "tests/platform/window_fixture.h"

namespace {
struct TTexel {
    uint8_t r, g, b, a;
};

// A texture from texels given bottom row first (GL's order: t = 0 first),
// sampled without filtering so that each texel reads back exactly.
GLuint MakeTexture(int width, int height, const std::vector<TTexel>& texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// A menu sheet two texels wide (normal, selected) and eight rows high.
TTexel SheetTexel(int rowFromTop, bool selected) {
    return {uint8_t(10 + rowFromTop * 30), uint8_t(selected ? 200 : 50), uint8_t(255 - rowFromTop * 20), 255};
}

GLuint MakeMenuSheet() {
    std::vector<TTexel> texels;
    for (int row = 7; row >= 0; --row) {
        texels.push_back(SheetTexel(row, false));
        texels.push_back(SheetTexel(row, true));
    }
    return MakeTexture(2, 8, texels);
}

TRgb Rgb(const TTexel& t) { return {t.r, t.g, t.b}; }

struct TTextOverlayTest : TWindowTest {
    void SetUp() override {
        TWindowTest::SetUp();
        if (IsSkipped()) return;
        window = Open();
        window->BeginFrame();
    }
    std::unique_ptr<TGLWindow> window;
};
}  // namespace

TEST(ScreenText, FormattingIsCutToTheTextBuffer) {
    EXPECT_EQ(FormatScreenText("FPS: %.0f", 59.6), "FPS: 60");
    EXPECT_EQ(FormatScreenText("%s", std::string(300, 'x').c_str()).size(), kMaxScreenTextLength);
}

TEST_F(TTextOverlayTest, TextIsGreenWithItsBaselineThirteenPixelsBelowY) {
    window->PrintText(20, 30, "H");
    const TLitBox box = TLitBox::Of(TFrame(320, 240));
    ASSERT_GT(box.count, 0);
    EXPECT_TRUE(box.onlyGreen);
    EXPECT_EQ(box.bottom, 30 + 12);  // the last row above the baseline
    EXPECT_GE(box.bottom - box.top + 1, 7);
    EXPECT_LE(box.bottom - box.top + 1, 9);
    EXPECT_GE(box.left, 19);  // the pen starts at x - 1
    EXPECT_LE(box.left, 21);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(TTextOverlayTest, TextAtTheLeftEdgeIsStillDrawn) {
    // The pen starts one pixel left of the window here.
    window->PrintText(0, 30, "HH");
    const TLitBox box = TLitBox::Of(TFrame(320, 240));
    EXPECT_GT(box.count, 0);
    EXPECT_LE(box.left, 1);
}

TEST_F(TTextOverlayTest, TextIsPlacedByTheConfiguredHeightNotTheClientHeight) {
    SDL_SetWindowSize(window->SdlWindow(), 320, 200);
    int w = 0, h = 0;
    for (int i = 0; i < 200 && h != 200; ++i) {
        SDL_PumpEvents();
        SDL_GL_GetDrawableSize(window->SdlWindow(), &w, &h);
        if (h != 200) SDL_Delay(5);
    }
    ASSERT_EQ(h, 200);
    window->Resize(320, 200);
    window->BeginFrame();
    window->PrintText(20, 100, "H");
    const TLitBox box = TLitBox::Of(TFrame(320, 200));
    ASSERT_GT(box.count, 0);
    // Counted from the bottom the text keeps its place, so from the top it
    // moves by the 40 pixels the client lost.
    EXPECT_EQ(box.bottom, 100 + 12 - 40);
}

TEST_F(TTextOverlayTest, CharacterCodesAreDrawnAsWindows1252) {
    struct TCase {
        const char* text;
        bool drawn;
    };
    const TCase cases[] = {
        {"A", true}, {"\xE9", true}, {"\x80", true}, {"\xFF", false}, {"\x01", false}, {" ", false},
    };
    for (const TCase& c : cases) {
        window->BeginFrame();
        window->PrintText(50, 50, c.text);
        EXPECT_EQ(TLitBox::Of(TFrame(320, 240)).count > 0, c.drawn) << "code " << int(uint8_t(c.text[0]));
    }
}

TEST_F(TTextOverlayTest, OutlinedTextIsTheTextOverItsEightNeighbouringShades) {
    // What the outline means: the text in the shade at each of the eight
    // neighbouring pixel offsets, then in its colour in place. The window
    // draws it from grown glyphs in two passes; every pixel must agree.
    const TVec3f shade{0.05f, 0.05f, 0.05f};
    const TVec3f gold{1.0f, 0.8f, 0.1f};
    const auto reference = [&](int x, int y, const std::string& text) {
        for (const int dy : {-1, 0, 1}) {
            for (const int dx : {-1, 0, 1}) {
                if (dx != 0 || dy != 0) PrintScreenText(window->Font(), window->HudArea(), x + dx, y + dy, text, shade);
            }
        }
        PrintScreenText(window->Font(), window->HudArea(), x, y, text, gold);
    };
    struct TCase {
        int x, y;
        std::string text;
    };
    const TCase cases[] = {
        {10, 35, "Time: 0:12.345  TT: 1:02.500"},
        {0, 60, "gjpqy |/W@"},             // descenders; the pen starts left of the window
        {250, 120, "Collisions: 1234567"},  // runs off the right edge
        {40, 5, "\xC9t\xE9 \xBF?"},          // above the top edge; codes past 127
    };
    for (const TCase& c : cases) {
        window->BeginFrame();
        reference(c.x, c.y, c.text);
        const TFrame expected(320, 240);
        window->BeginFrame();
        window->PrintOutlinedText(c.x, c.y, c.text, gold);
        const TFrame actual(320, 240);
        int lit = 0;
        int differing = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (!(expected.At(x, y) == TRgb{})) ++lit;
                if (!(actual.At(x, y) == expected.At(x, y))) ++differing;
            }
        }
        EXPECT_GT(lit, 0) << c.text;
        EXPECT_EQ(differing, 0) << c.text;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
}

TEST_F(TTextOverlayTest, MenuButtonsShowTheirRowAndHalfOfTheSheet) {
    const GLuint sheet = MakeMenuSheet();
    struct TCase {
        int id;
        bool selected;
    };
    for (const TCase c : {TCase{1, false}, TCase{1, true}, TCase{5, false}, TCase{5, true}, TCase{7, true}}) {
        window->BeginFrame();
        // Fractions of the virtual screen: pixels 80..240 × 60..180 here.
        window->DrawMenuButton(c.id, c.selected, 0.25f, 0.25f, 0.75f, 0.75f, sheet);
        const TFrame frame(320, 240);
        EXPECT_EQ(frame.At(160, 120), Rgb(SheetTexel(c.id, c.selected))) << c.id << " " << c.selected;
        EXPECT_EQ(frame.At(82, 62), Rgb(SheetTexel(c.id, c.selected)));
        EXPECT_EQ(frame.At(77, 120), TRgb{});  // nothing outside the rectangle
        EXPECT_EQ(frame.At(160, 183), TRgb{});
    }
}

TEST_F(TTextOverlayTest, MenuTitleShowsTheTopRowAcrossTheWholeSheet) {
    const GLuint sheet = MakeMenuSheet();
    window->DrawMenuTitle(0.25f, 0.25f, 0.75f, 0.75f, sheet);
    const TFrame frame(320, 240);
    EXPECT_EQ(frame.At(120, 120), Rgb(SheetTexel(0, false)));
    EXPECT_EQ(frame.At(200, 120), Rgb(SheetTexel(0, true)));
}

TEST_F(TTextOverlayTest, ImagesAreUprightAndBlendedByAlpha) {
    // Bottom row red, green; top row blue, fully transparent.
    const GLuint image = MakeTexture(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}});
    // Virtual (200, 100) to (600, 400) is pixels 80..240 × 40..160 of 320 × 240.
    window->DrawImage(200, 100, 400, 300, image);
    const TFrame frame(320, 240);
    EXPECT_EQ(frame.At(120, 70), (TRgb{0, 0, 255}));
    EXPECT_EQ(frame.At(200, 70), TRgb{});
    EXPECT_EQ(frame.At(120, 130), (TRgb{255, 0, 0}));
    EXPECT_EQ(frame.At(200, 130), (TRgb{0, 255, 0}));
    EXPECT_EQ(frame.At(120, 37), TRgb{});
    EXPECT_EQ(frame.At(243, 130), TRgb{});
}

TEST_F(TTextOverlayTest, BackgroundCoversTheWholeWindowAndLeavesTheStateAsItWas) {
    const GLuint image = MakeTexture(1, 1, {{255, 255, 0, 255}});
    glMatrixMode(GL_PROJECTION);
    std::array<GLfloat, 16> projectionBefore{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore.data());
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3.0f, 0.0f, 0.0f);

    window->DrawBackground(image);
    const TFrame frame(320, 240);
    for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}, {160, 120}}) {
        EXPECT_EQ(frame.At(x, y), (TRgb{255, 255, 0})) << x << "," << y;
    }

    std::array<GLfloat, 16> projectionAfter{}, modelView{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    EXPECT_EQ(projectionAfter, projectionBefore);
    EXPECT_EQ(modelView[12], 3.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}
