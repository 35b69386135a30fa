// Text that keeps its share of the screen ([Video] ui_scale): the real
// window, on a display of the test's own large enough for 3840 x 2160,
// draws the HUD's text at 800 x 600, 1024 x 768, 1920 x 1080 and
// 3840 x 2160, and the height its capitals take is measured against the
// window's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/text_scale.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/own_display.h"

namespace {

// Started before anything asks for a display: the whole binary runs on it.
class TLargeDisplay : public ::testing::Environment {
public:
    void SetUp() override { display_ = std::make_unique<TOwnDisplay>(3900, 2200); }
    void TearDown() override { display_.reset(); }
    static const TOwnDisplay* Display() { return display_.get(); }

private:
    static inline std::unique_ptr<TOwnDisplay> display_;
};

const ::testing::Environment* const kLargeDisplay = ::testing::AddGlobalTestEnvironment(new TLargeDisplay);

struct TTextScaleTest : TWindowTest {
    void SetUp() override {
        if (!TLargeDisplay::Display() || !TLargeDisplay::Display()->Problem().empty()) {
            GTEST_SKIP() << (TLargeDisplay::Display() ? TLargeDisplay::Display()->Problem() : "no display");
        }
        TWindowTest::SetUp();
    }

    // The lit box of "HUD" drawn at the HUD's (10, 50) in a window of
    // `width` x `height` with `uiScale`.
    TLitBox Drawn(int width, int height, int uiScale, const std::string& text = "HUD") {
        TVideoSettings video = SmallWindow(width, height);
        video.fitWindow = true;
        video.uiScale = uiScale;
        std::unique_ptr<TGLWindow> window = Open(video);
        if (!window) return {};
        window->BeginFrame();
        window->PrintHudText(10, 50, text);
        const TLitBox box = TLitBox::Of(TFrame(width, height));
        window->Kill();
        return box;
    }
};

}  // namespace

TEST(TextScale, TheScaleFollowsTheHeightAboveThePartsAndIsAWholeCell) {
    struct TCase {
        int height, percent;
        int cell;
    };
    for (const TCase& c : {TCase{600, 0, 12}, TCase{2160, 0, 12}, TCase{480, 100, 12}, TCase{600, 100, 12},
                           TCase{768, 100, 12}, TCase{1080, 100, 17}, TCase{1440, 100, 23}, TCase{2160, 100, 34},
                           TCase{768, 150, 18}, TCase{2160, 50, 17}, TCase{600, 10, 6}, TCase{100000, 400, 256}}) {
        SCOPED_TRACE(std::to_string(c.height) + " at " + std::to_string(c.percent) + "%");
        const float scale = TextScaleFor(c.height, c.percent);
        EXPECT_EQ(TextCellHeight(scale), c.cell);
        EXPECT_FLOAT_EQ(scale * kBaseTextCellHeight, static_cast<float>(c.cell));
    }
}

TEST_F(TTextScaleTest, TextKeepsItsShareOfTheHeightFrom768To2160AndThePartsSizeBelow) {
    const TLitBox part = Drawn(1024, 768, 0);
    ASSERT_GT(part.count, 0);
    const double partShare = double(part.bottom - part.top + 1) / 768;
    struct TCase {
        int width, height;
    };
    for (const TCase& c : {TCase{1024, 768}, TCase{1920, 1080}, TCase{2560, 1440}, TCase{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const TLitBox box = Drawn(c.width, c.height, 100);
        ASSERT_GT(box.count, 0);
        const double share = double(box.bottom - box.top + 1) / c.height;
        EXPECT_NEAR(share / partShare, 1.0, 0.12);
        // Placed where the Part places it, scaled: its top near 50 of 768's share.
        const double scale = double(c.height) / 768;
        EXPECT_NEAR(box.left, 10 * scale, 2 * scale + 1);
        EXPECT_NEAR(box.bottom, (50 + 12) * scale, 2 * scale + 1);
    }
    // Below 768 the Part's own 12-pixel text: smaller would not read.
    const TLitBox small = Drawn(800, 600, 100);
    EXPECT_EQ(small.bottom - small.top, part.bottom - part.top);
    // And without the setting, the Part's text at any size.
    const TLitBox off = Drawn(3840, 2160, 0);
    EXPECT_EQ(off.bottom - off.top, part.bottom - part.top);
}

TEST_F(TTextScaleTest, TheHudIsLaidOutInThePartsPixelsAndCentredTextStaysCentred) {
    TVideoSettings video = SmallWindow(1920, 1080);
    video.fitWindow = true;
    video.uiScale = 100;
    std::unique_ptr<TGLWindow> window = Open(video);
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(window->TextScale(), 17.0f / 12.0f);
    EXPECT_EQ(window->Width(), 1356);  // 1920 / (17 / 12), rounded up
    EXPECT_EQ(window->Height(), 763);
    window->BeginFrame();
    const std::string text = "Collisions: 3";
    window->PrintHudText((window->Width() - window->TextWidth(text)) / 2, 300, text);
    const TLitBox box = TLitBox::Of(TFrame(1920, 1080));
    ASSERT_GT(box.count, 0);
    EXPECT_NEAR((box.left + box.right) / 2.0, 960, 6);
    // A panel over the whole layout covers the whole window.
    window->BeginFrame();
    window->DrawHudRectangle(0, 0, window->Width(), window->Height(), TVec3f{1.0f, 1.0f, 1.0f}, 1.0f);
    const TFrame frame(1920, 1080);
    EXPECT_EQ(frame.At(1919, 1079), (TRgb{255, 255, 255}));
    EXPECT_EQ(frame.At(0, 0), (TRgb{255, 255, 255}));
}

TEST_F(TTextScaleTest, ResizingTheWindowMakesTheGlyphsForItsNewHeight) {
    TVideoSettings video = SmallWindow(1024, 768);
    video.fitWindow = true;
    video.uiScale = 100;
    std::unique_ptr<TGLWindow> window = Open(video);
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(window->TextScale(), 1.0f);
    // Kept on the screen, where its pixels are drawn.
    SDL_SetWindowPosition(window->SdlWindow(), 0, 0);
    SDL_SetWindowSize(window->SdlWindow(), 2560, 1440);
    int w = 0, h = 0;
    for (int i = 0; i < 400 && h != 1440; ++i) {
        SDL_PumpEvents();
        SDL_GL_GetDrawableSize(window->SdlWindow(), &w, &h);
        if (h != 1440) SDL_Delay(5);
    }
    ASSERT_EQ(h, 1440);
    window->Resize(w, h);
    EXPECT_FLOAT_EQ(window->TextScale(), 23.0f / 12.0f);
    window->Present();  // the back buffer takes the new size
    window->BeginFrame();
    window->PrintHudText(10, 50, "HUD");
    const TLitBox box = TLitBox::Of(TFrame(w, h));
    EXPECT_GE(box.bottom - box.top + 1, 14);  // the Part's capitals are 7 to 9 pixels
}
