#include "platform/gl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/font_rasteriser.h"
#include "render/gl_frame.h"
#include "render/overlay.h"
#include "render/screen_area.h"
#include "render/screen_text.h"
#include "render/text_scale.h"
#include "shell/text_lines.h"

namespace {
constexpr const char* kWindowTitle = "Vanto";
constexpr const char* kErrorCaption = "ERROR";
constexpr const char* kShutdownCaption = "SHUTDOWN ERROR";
constexpr const char* kModeRefusedQuestion =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";
constexpr const char* kModeRefusedCaption = "Wisp GL";

constexpr uint32_t kMaxLightsUsed = 4;
// X11 hands the input focus over asynchronously; the input devices can only
// be acquired once it has arrived. A window manager that keeps the focus
// elsewhere costs this much at start-up.
constexpr uint32_t kFocusWaitMilliseconds = 1000;

// The largest window side SDL creates and GL drivers draw into.
constexpr int kMaxWindowSide = 16384;

// A window side from the settings, which nothing checks: a size below 1
// (also what a text that is no number reads as) gives the game's default,
// one beyond what SDL and GL take is cut to that. Either way the game opens
// a window instead of a 1-pixel one or none at all.
int WindowSide(int configured, int gameDefault) {
    if (configured < 1) return gameDefault;
    return std::min(configured, kMaxWindowSide);
}

// Desktops at 32 bits per pixel keep 24 bits of colour: asking for either
// means the same mode.
int ColourBits(int bitsPerPixel) { return bitsPerPixel == 32 ? 24 : bitsPerPixel; }

// The primary display's mode of exactly width × height at the given depth.
bool FindDisplayMode(int width, int height, int bpp, SDL_DisplayMode& found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        if (mode.w == width && mode.h == height &&
            ColourBits(static_cast<int>(SDL_BITSPERPIXEL(mode.format))) == ColourBits(bpp)) {
            found = mode;
            return true;
        }
    }
    return false;
}

// A double-buffered RGB framebuffer of the configured depth with a 16-bit
// depth buffer and nothing else. No profile is asked for, so the driver gives
// a compatibility context with the fixed-function pipeline.
bool SetFramebufferAttributes(int bpp) {
    SDL_GL_ResetAttributes();
    const int redBlueBits = bpp >= 24 ? 8 : 5;
    const int greenBits = bpp >= 24 ? 8 : (bpp == 16 ? 6 : 5);
    const std::pair<SDL_GLattr, int> attributes[] = {
        {SDL_GL_RED_SIZE, redBlueBits},
        {SDL_GL_GREEN_SIZE, greenBits},
        {SDL_GL_BLUE_SIZE, redBlueBits},
        {SDL_GL_ALPHA_SIZE, 0},
        {SDL_GL_DEPTH_SIZE, 16},
        {SDL_GL_STENCIL_SIZE, 0},
        {SDL_GL_ACCUM_RED_SIZE, 0},
        {SDL_GL_ACCUM_GREEN_SIZE, 0},
        {SDL_GL_ACCUM_BLUE_SIZE, 0},
        {SDL_GL_ACCUM_ALPHA_SIZE, 0},
        {SDL_GL_DOUBLEBUFFER, 1},
    };
    for (const auto& [attribute, value] : attributes) {
        if (SDL_GL_SetAttribute(attribute, value) != 0) return false;
    }
    return true;
}

// Tells a display that offers no GL framebuffer of the asked kind apart from
// one that cannot open windows at all.
bool CanOpenPlainWindow() {
    SDL_Window* probe = SDL_CreateWindow(kWindowTitle, 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    SDL_DestroyWindow(probe);
    return true;
}

// Without a display SDL falls back to drawing off screen, where the game
// would run unseen; that driver is taken only when asked for by name.
bool ShowsNothing(const char* driver) {
    if (driver == nullptr) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested == nullptr || name != requested;
}

// Why no window can be opened at all, in a player's words.
std::string NoDisplayCause() {
    const std::string system = SDL_GetError() != nullptr ? SDL_GetError() : "";
#ifndef _WIN32
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "There is no display to open the game's window on (DISPLAY is not set): start Vanto from a "
               "graphical session.";
    }
#endif
    return "The display cannot be used" + (system.empty() ? std::string(".") : ": " + system + ".");
}

void WaitForInputFocus(SDL_Window* window) {
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) return;
        if (SDL_GetTicks() - start >= kFocusWaitMilliseconds) return;
        SDL_Delay(1);
    }
}
}  // namespace

TGLWindow::TGLWindow(IMessageBox& messages, const TVideoSettings& video)
    : width(WindowSide(video.width, TVideoSettings().width)),
      height(WindowSide(video.height, TVideoSettings().height)),
      bpp(video.bpp),
      fullscreen(video.fullscreen),
      texcomp(video.texcomp),
      anisoSetting(video.anisoFilter),
      vbo(video.vbo),
      sMipmap(video.sMipmap),
      vsync(video.vsync),
      fitWindow(video.fitWindow),
      uiScale(video.uiScale),
      messages_(messages),
      clientWidth_(width),
      clientHeight_(height) {}

TGLWindow::~TGLWindow() { Kill(); }

void TGLWindow::ShowFailure(const char* text, const std::string& cause) {
    // The box's own words first, then what the system says went wrong.
    const std::string message = cause.empty() ? std::string(text) : std::string(text) + "\n\n" + cause;
    messages_.Show(message, kErrorCaption, TMessageButtons::Ok, TMessageIcon::Exclamation);
}

bool TGLWindow::Fail(const char* text, std::string cause) {
    if (cause.empty() && SDL_GetError() != nullptr) cause = SDL_GetError();  // before Kill asks anything else
    Kill();
    ShowFailure(text, cause);
    return false;
}

void TGLWindow::ShowShutdownFailure(const char* text) {
    messages_.Show(text, kShutdownCaption, TMessageButtons::Ok, TMessageIcon::Information);
}

bool TGLWindow::Create() {
    if (IsOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Fail("Failed To Register The Window Class.", NoDisplayCause());
    }
    videoStarted_ = true;
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        return Fail("Failed To Register The Window Class.", NoDisplayCause());
    }
    // The face is found and rasterised on the other core while the window
    // and its context are made: neither waits for the other. Only once the
    // video system runs: starting it may fork (the session bus is looked
    // for), and a child forked while another thread holds an allocator's
    // lock can hang before it runs anything, and the game with it.
    // At the scale of the size asked for; a window the screen makes smaller
    // makes its glyphs again once it is open.
    const float scale = TextScaleFor(height, uiScale);
    std::future<TLoadedFont> font = std::async(std::launch::async, [scale] {
        TLoadedFont loaded;
        loaded.glyphs = std::make_unique<TFontGlyphs>();
        loaded.found = LoadTextFont(TextCellHeight(scale), loaded.file, *loaded.glyphs);
        return loaded;
    });

    if (!OpenWindow()) return false;

    Resize(width, height);
    lightCount = SetInitialGlState(kMaxLightsUsed);
    if (!BuildFont(font.get(), scale)) {
        return Fail("Can't Build The Font's Display Lists.");
    }
    FollowTextScale();
    return true;
}

bool TGLWindow::OpenWindow() {
    SDL_DisplayMode mode{};
    if (fullscreen && !FindDisplayMode(width, height, bpp, mode)) {
        const TMessageAnswer answer = messages_.Show(kModeRefusedQuestion, kModeRefusedCaption,
                                                     TMessageButtons::YesNo, TMessageIcon::Exclamation);
        if (answer != TMessageAnswer::Yes) {
            messages_.Show("Program Will Now Close.", kErrorCaption, TMessageButtons::Ok, TMessageIcon::Error);
            Kill();
            return false;
        }
        fullscreen = false;
    }
    if (!fullscreen) FitOnTheScreen();

    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        return Fail("Can't Create A GL Device Context.");
    }
    glLibraryLoaded_ = true;
    if (!SetFramebufferAttributes(bpp)) {
        return Fail("Can't Set The PixelFormat.");
    }

    const uint32_t flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE);
    // Centred on the display: the title bar and its close button on screen.
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) {
        const std::string cause = SDL_GetError();
        return Fail(CanOpenPlainWindow() ? "Can't Find A Suitable PixelFormat." : "Window Creation Error.", cause);
    }
    if (fullscreen && SDL_SetWindowDisplayMode(window_, &mode) != 0) {
        return Fail("Window Creation Error.");
    }

    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        return Fail("Can't Create A GL Rendering Context.");
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        return Fail("Can't Activate The GL Rendering Context.");
    }
    // Without vsync the frame rate is the machine's; with it, the display's
    // (where the driver offers neither choice, it keeps its own).
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);

    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    if (fullscreen) {
        SDL_ShowCursor(SDL_DISABLE);
        cursorHidden_ = true;
    }
    // The game reads keys, never text: no input method may hold keys back.
    SDL_StopTextInput();
    WaitForInputFocus(window_);
    return true;
}

void TGLWindow::FitOnTheScreen() {
    // The largest mode the display offers: a window beyond it would be cut
    // off, and its buffers could take gigabytes.
    int widest = 0, tallest = 0;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        widest = std::max(widest, mode.w);
        tallest = std::max(tallest, mode.h);
    }
    if (widest <= 0 || tallest <= 0 || (width <= widest && height <= tallest)) return;
    const std::string notice = "The window of " + std::to_string(width) + " x " + std::to_string(height) +
                               " in settings.ini is larger than the screen; it opens at " +
                               std::to_string(std::min(width, widest)) + " x " +
                               std::to_string(std::min(height, tallest)) + ".";
    width = std::min(width, widest);
    height = std::min(height, tallest);
    std::fprintf(stderr, "vanto: %s\n", notice.c_str());
    ShowNotice(notice);
}

bool TGLWindow::BuildFont(const TLoadedFont& font, float scale) {
    if (font.found) fontFile_ = font.file;
    if (!font.found) {
        std::fprintf(stderr,
                     "Vanto: no font found for \"%s\"; text will not be shown "
                     "(on Debian, install fonts-liberation2).\n",
                     kTextFontPattern);
    }
    return font_.Compile(*font.glyphs, scale);
}

float TGLWindow::WantedTextScale() const { return TextScaleFor(HudArea().height, uiScale); }

void TGLWindow::FollowTextScale() {
    if (context_ == nullptr || font_.Base() == 0 || fontFile_.path.empty()) return;
    const float scale = WantedTextScale();
    if (scale == font_.Scale()) return;
    // A few milliseconds for 256 glyphs, once per size the window takes.
    TFontGlyphs glyphs;
    if (RasteriseFont(fontFile_, TextCellHeight(scale), glyphs)) font_.Compile(glyphs, scale);
}

void TGLWindow::Kill() {
    if (context_ != nullptr) font_.Release();
    if (cursorHidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden_ = false;
    }
    if (context_ != nullptr) {
        if (SDL_GL_MakeCurrent(window_, nullptr) != 0) ShowShutdownFailure("Release Of DC And RC Failed.");
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    // Destroying a full-screen window puts the desktop's display mode back.
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (glLibraryLoaded_) {
        SDL_GL_UnloadLibrary();
        glLibraryLoaded_ = false;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

void TGLWindow::Resize(int clientWidth, int clientHeight) {
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    if (context_ != nullptr) SetGameViewport(clientWidth, clientHeight);
    FollowTextScale();
}

bool TGLWindow::FullScreenNow() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void TGLWindow::ToggleFullScreen() {
    if (window_ == nullptr) return;
    if (!FullScreenNow()) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            std::fprintf(stderr, "vanto: the whole screen cannot be had: %s\n", SDL_GetError());
        }
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // A game begun on the whole screen has had no window yet.
    SDL_SetWindowResizable(window_, SDL_TRUE);
    if (cursorHidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden_ = false;
    }
}

TScreenArea TGLWindow::HudArea() const {
    if (fitWindow) return TScreenArea{0, 0, clientWidth_, clientHeight_};
    return TScreenArea{0, 0, width, height};
}

TScreenArea TGLWindow::MenuTextArea() const {
    if (fitWindow) return MenuPictureArea();
    return TScreenArea{0, 0, width, height};
}

TScreenArea TGLWindow::MenuPictureArea() const {
    if (fitWindow) return CentredArea(clientWidth_, clientHeight_, kVirtualScreenWidth, kVirtualScreenHeight);
    return TScreenArea{0, 0, clientWidth_, clientHeight_};
}

void TGLWindow::SetupAnisotropy(bool extensionAvailable) {
    if (!extensionAvailable || !(anisoSetting > 1.0f)) return;
    anisotropy = CapAnisotropy(anisoSetting);
    anisotropic = true;
}

void TGLWindow::BeginFrame() { ClearFrame(); }

void TGLWindow::ShowNotice(std::string text) {
    constexpr uint32_t kNoticeMilliseconds = 3000;
    notice_ = std::move(text);
    noticeUntil_ = SDL_GetTicks() + kNoticeMilliseconds;
}

void TGLWindow::Present() {
    if (window_ == nullptr) return;
    FlushFrame();
    if (screenshotRequested) {
        screenshotRequested = false;
        // With fit_window the picture is what the window shows.
        if (screenshotWriter_) {
            if (fitWindow) {
                screenshotWriter_(clientWidth_, clientHeight_);
            } else {
                screenshotWriter_(width, height);
            }
        }
    }
    if (!notice_.empty()) {
        if (static_cast<int32_t>(noticeUntil_ - SDL_GetTicks()) > 0) {
            // At the bottom, on as many lines as the window's width needs.
            const int most = std::max(80, Width() - 20);
            const std::vector<std::string> lines =
                WrapLines(notice_, [&](std::string_view line) { return TextWidth(line) <= most; });
            const int first = Height() - 20 - 16 * static_cast<int>(lines.size() - 1);
            for (size_t i = 0; i < lines.size(); ++i) {
                PrintOutlinedText(10, first + 16 * static_cast<int>(i), lines[i], TVec3f{1.0f, 1.0f, 1.0f});
            }
        } else {
            notice_.clear();
        }
    }
    SDL_GL_SwapWindow(window_);
}

bool TGLWindow::LoadTexture(const std::string& name, TTextureHandle& texture) {
    return textureLoader_ && textureLoader_(name, texture);
}

void TGLWindow::PrintText(int x, int y, std::string_view text) const {
    PrintScreenText(font_, MenuTextArea(), x, y, text);
}

void TGLWindow::DrawPanel(int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) const {
    DrawTintedRectangle(MenuTextArea(), Screen(x0), Screen(y0), Screen(x1), Screen(y1), colour, alpha);
}

void TGLWindow::PrintHudText(int x, int y, std::string_view text) const {
    PrintScreenText(font_, HudArea(), x, y, text);
}

void TGLWindow::PrintOutlinedText(int x, int y, std::string_view text, const TVec3f& colour) const {
    PrintOutlinedScreenText(font_, HudArea(), x, y, text, colour);
}

void TGLWindow::DrawHudRectangle(int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) const {
    DrawTintedRectangle(HudArea(), Screen(x0), Screen(y0), Screen(x1), Screen(y1), colour, alpha);
}

void TGLWindow::DrawImage(int x, int y, int imageWidth, int imageHeight, TTextureHandle texture) const {
    ::DrawImage(MenuPictureArea(), x, y, imageWidth, imageHeight, texture);
}

void TGLWindow::DrawBackground(TTextureHandle texture) const { ::DrawBackground(MenuPictureArea(), texture); }

void TGLWindow::DrawMenuTitle(float x0, float y0, float x1, float y1, TTextureHandle texture) const {
    ::DrawMenuTitle(MenuPictureArea(), x0, y0, x1, y1, texture);
}

void TGLWindow::DrawMenuButton(int id, bool selected, float x0, float y0, float x1, float y1,
                               TTextureHandle texture) const {
    ::DrawMenuButton(MenuPictureArea(), id, selected, x0, y0, x1, y1, texture);
}
