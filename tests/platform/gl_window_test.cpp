/*
 * Opens real SDL windows with an OpenGL context and checks them from outside, by asking SDL and GL
 * for the state the window left behind. Messages go to a recording box, which also supplies
 * scripted answers, so the paths that would ask the player run unattended. GL queries need a
 * current context and therefore come after the window is open and before it is killed. Sizes,
 * projection, anisotropy, fullscreen, screenshots and failure to open are each tried on windows of
 * their own.
 */
#include "platform/gl_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/platform/window_fixture.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
// Defined here just for headers that lack the extension's name.
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_CONTEXT_PROFILE_MASK
#define GL_CONTEXT_PROFILE_MASK 0x9126
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#endif

namespace {
// The four values are x, y, width and height, in GL's order.
std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// GL stores matrices by columns: elements 12 to 14 are the translation, while 0, 5 and 10 lie on
// the diagonal.
std::array<GLfloat, 16> Matrix(GLenum which) {
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

// Compared whole with the message shown, line break included.
const char* kModeQuestion =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";
}  // namespace

using GLWindow = TWindowTest;

TEST_F(GLWindow, CreateOpensTheWindowWithAFixedFunctionContext) {
    auto window = Open();
    ASSERT_TRUE(window->IsOpen());
    SDL_Window* sdlWindow = window->SdlWindow();
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Vanto");
    const uint32_t flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(flags & SDL_WINDOW_INPUT_FOCUS) << "the devices need the focus to be acquired";

    // SDL sizes the client area: it is exactly the configured size.
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &drawableWidth, &drawableHeight);
    EXPECT_EQ(drawableWidth, 320);
    EXPECT_EQ(drawableHeight, 240);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, 240}));

    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // A core profile would lack the matrix stack, display lists and lights that these tests use.
    EXPECT_FALSE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0, shadeModel = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(shadeModel, GL_SMOOTH);

    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // At most four lights are used: a driver offering 8 gives 4.
    EXPECT_EQ(window->lightCount, std::min<uint32_t>(4, uint32_t(maxLights)));

    EXPECT_NE(window->FontBase(), 0u);
    // The font is a run of display lists indexed by character code, so the list for 'A' is at base
    // + 65.
    EXPECT_TRUE(glIsList(window->FontBase() + 'A'));
    // Covers the queries above as well, since GL keeps an error until it is asked for.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    window->Kill();
    EXPECT_FALSE(window->IsOpen());
    window->Kill();  // nothing left to release
    EXPECT_TRUE(messages.shown.empty());
}

// The settings are not checked when read: a side below 1 (or text) opens at
// the default size, one beyond the screen's largest mode at that mode's side
// (the test display is 1280 x 1024).
TEST_F(GLWindow, UnusableSizesFromTheSettingsStillOpenAWindow) {
    struct TCase {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // Each side is corrected on its own: 0 x -480 becomes 640 x 480, while the smallest int beside
    // 200 becomes 640 x 200. That int is written as a subtraction because 2147483648 does not fit
    // an int literal.
    for (const TCase& c : {TCase{0, -480, 640, 480}, TCase{-2147483647 - 1, 200, 640, 200},
                           TCase{2147483647, 100, 1280, 100}}) {
        auto window = Open(SmallWindow(c.width, c.height));
        ASSERT_TRUE(window->IsOpen()) << c.width << " x " << c.height;
        EXPECT_EQ(window->width, c.expectedWidth);
        EXPECT_EQ(window->height, c.expectedHeight);
        int drawableWidth = 0, drawableHeight = 0;
        SDL_GL_GetDrawableSize(window->SdlWindow(), &drawableWidth, &drawableHeight);
        EXPECT_EQ(drawableWidth, c.expectedWidth);
        EXPECT_EQ(drawableHeight, c.expectedHeight);
    }
}

TEST_F(GLWindow, ResizeSetsTheViewportAndA45DegreePerspective) {
    auto window = Open();
    glMatrixMode(GL_MODELVIEW);
    // Leaves a translation behind, so that the identity checked below must come from Resize.
    glTranslatef(1.0f, 2.0f, 3.0f);
    window->Resize(400, 300);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 400, 300}));

    const auto projection = Matrix(GL_PROJECTION_MATRIX);
    // Half of the 45 degrees gives 1 / tan(22.5°), about 2.414. For 400 x 300 the horizontal scale
    // is 2.414 * 0.75, about 1.811.
    const float focal = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);  // 2n / (top - bottom)
    EXPECT_NEAR(projection[5], focal, 1e-4);
    EXPECT_NEAR(projection[0], focal * 300.0f / 400.0f, 1e-4);
    // Near plane 10 and far plane 5000: -(5000 + 10) / (5000 - 10), about -1.004, and for element
    // 14 -2 * 5000 * 10 / 4990, about -20.04.
    EXPECT_NEAR(projection[10], -5010.0f / 4990.0f, 1e-5);
    EXPECT_NEAR(projection[14], -2.0f * 5000.0f * 10.0f / 4990.0f, 1e-3);
    EXPECT_EQ(projection[11], -1.0f);
    const auto modelView = Matrix(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(modelView[12], 0.0f);
    EXPECT_EQ(modelView[0], 1.0f);

    // A minimised window reports a height of 0.
    window->Resize(200, 0);
    // The height is taken as 1, which keeps the width-to-height ratio finite.
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 200, 1}));
    EXPECT_EQ(window->width, 320);  // the configured size stays
    EXPECT_EQ(window->height, 240);
}

TEST_F(GLWindow, AnisotropyFollowsTheSettingUpToTheDriversMaximum) {
    GLfloat driverMaximum = 0.0f;
    struct TCase {
        bool available;
        float setting;
        bool expectOn;
        float expected;  // < 0: the driver's maximum
    };
    // A setting of 1 means no anisotropy and counts as off, as 0 does; without the extension even
    // 8 stays off. 1000 is cut to the driver's maximum.
    const TCase cases[] = {
        {true, 2.0f, true, 2.0f},  {true, 1000.0f, true, -1.0f}, {true, 1.0f, false, 0.0f},
        {true, 0.0f, false, 0.0f}, {false, 8.0f, false, 0.0f},
    };
    for (const TCase& c : cases) {
        TVideoSettings video = SmallWindow(64, 48);
        video.anisoFilter = c.setting;
        auto window = Open(video);
        // Read after Open, since the query needs a current context.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driverMaximum);
        window->SetupAnisotropy(c.available);
        EXPECT_EQ(window->anisotropic, c.expectOn) << c.setting;
        EXPECT_EQ(window->anisotropy, c.expected < 0 ? driverMaximum : c.expected) << c.setting;
    }
}

TEST_F(GLWindow, RefusedFullscreenModeAnsweredYesPlaysInAWindow) {
    TVideoSettings video = SmallWindow(123, 77);  // no display offers this mode
    video.fullscreen = true;
    // Answers the question about the refused mode, which Create asks before it returns.
    messages.answers = {TMessageAnswer::Yes};
    TGLWindow window(messages, video);
    ASSERT_TRUE(window.Create());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kModeQuestion);
    EXPECT_EQ(messages.shown[0].caption, "Wisp GL");
    EXPECT_EQ(messages.shown[0].buttons, TMessageButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, TMessageIcon::Exclamation);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_FALSE(SDL_GetWindowFlags(window.SdlWindow()) & SDL_WINDOW_FULLSCREEN);
    // SDL_QUERY reads the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(GLWindow, RefusedFullscreenModeAnsweredNoEndsTheProgram) {
    TVideoSettings video = SmallWindow(123, 77);
    video.fullscreen = true;
    messages.answers = {TMessageAnswer::No};
    TGLWindow window(messages, video);
    EXPECT_FALSE(window.Create());
    EXPECT_FALSE(window.IsOpen());
    // The question comes first, then the closing message.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Program Will Now Close.");
    EXPECT_EQ(messages.shown[1].caption, "ERROR");
    EXPECT_EQ(messages.shown[1].icon, TMessageIcon::Error);
}

TEST_F(GLWindow, OfferedFullscreenModeSwitchesAndHidesTheCursorUntilKill) {
    // The desktop mode is asked for before any window exists, so video must be started here. SDL
    // counts these starts: this one keeps video up for the cursor check after Kill, and is paired
    // with the quit at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    TVideoSettings video = SmallWindow(desktop.w, desktop.h);
    video.fullscreen = true;
    {
        auto window = Open(video);
        EXPECT_TRUE(window->fullscreen);
        EXPECT_TRUE(SDL_GetWindowFlags(window->SdlWindow()) & SDL_WINDOW_FULLSCREEN);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        window->Kill();
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GLWindow, PresentSavesOneScreenshotOfTheFinishedFrame) {
    auto window = Open();
    int calls = 0;
    TRgb captured;
    // Blue in the captured pixel shows that the writer runs after the drawing; after a swap the
    // back buffer's contents would be undefined.
    window->SetScreenshotWriter([&](int w, int h) {
        ++calls;
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        captured = TFrame(w, h).At(160, 120);  // the frame, read before the swap
    });

    window->BeginFrame();
    window->Present();
    EXPECT_EQ(calls, 0);

    window->RequestScreenshot();
    window->RequestScreenshot();  // a second press before the frame ends
    window->BeginFrame();
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->Present();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(captured, (TRgb{0, 0, 255}));
    EXPECT_FALSE(window->screenshotRequested);

    // The request was used up by the frame before, so this one must not be saved.
    window->BeginFrame();
    window->Present();
    EXPECT_EQ(calls, 1);
}

TEST_F(GLWindow, BeginFrameClearsToBlackWithIdentityModelView) {
    auto window = Open();
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Red stays in the buffer while the clear colour goes back to black, so a black pixel later
    // proves that BeginFrame cleared. The translation and the projection mode are likewise left
    // for it to undo.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(5.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);

    window->BeginFrame();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX)[12], 0.0f);
    EXPECT_EQ(TFrame(320, 240).At(5, 5), TRgb{});
}

TEST(GLWindowWithoutDisplay, CreateFailsWithAMessageInsteadOfDrawingUnseen) {
    const char* display = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv may not outlast the unsetenv below.
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    // Without this SDL could still open a window through Wayland.
    unsetenv("WAYLAND_DISPLAY");
    TRecordingMessageBox messages;
    TGLWindow window(messages, TWindowTest::SmallWindow());
    EXPECT_FALSE(window.Create());
    EXPECT_FALSE(window.IsOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    // The fixed text, then why.
    EXPECT_EQ(messages.shown[0].text.rfind("Failed To Register The Window Class.\n\n", 0), 0u)
        << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("DISPLAY is not set"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].caption, "ERROR");
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

// A window asked larger than the screen opens at the screen's largest mode
// and says so; the configured size it places text by is that size too.
TEST_F(TWindowTest, AWindowLargerThanTheScreenIsMadeToFit) {
    auto window = Open(SmallWindow(100000, 100000));
    ASSERT_TRUE(window && window->IsOpen());
    int widest = 0, tallest = 0;
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        // Width and height are maximised separately, so the two may come from different modes.
        widest = std::max(widest, mode.w);
        tallest = std::max(tallest, mode.h);
    }
    EXPECT_EQ(window->width, widest);
    EXPECT_EQ(window->height, tallest);
    int w = 0, h = 0;
    SDL_GetWindowSize(window->SdlWindow(), &w, &h);
    EXPECT_LE(w, widest);
    EXPECT_LE(h, tallest);
    EXPECT_NE(window->Notice().find("is larger than the screen"), std::string::npos) << window->Notice();
}
