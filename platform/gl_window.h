// The game's only window and the OpenGL 1.x compatibility context on it, on
// SDL2: the display-mode switch for full-screen play, the text font, the
// per-frame clear and swap with the screenshot hook, and the state the
// renderer, the game world and the menus read from it.
//
// In windowed mode the client area is width × height pixels (SDL sizes the
// inside of the window, not its frame), and the window can be resized and
// switched to the whole screen and back. The configured size stays what
// text and overlay placement use, unless [Video] fit_window places the HUD
// by the window's corners and centre and keeps the menus' 4:3 shape.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "menu/overlay_painter.h"
#include "platform/font_rasteriser.h"
#include "render/font_lists.h"
#include "render/screen_area.h"
#include "shell/frame_target.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "base/game_services.h"

struct SDL_Window;

class TGLWindow final : public IGameWindow, public IOverlayPainter, public IFrameTarget {
public:
    // Saves the frame about to be presented as a picture file; given the
    // configured size. Wired by the program to the screenshot writer.
    using TScreenshotWriter = std::function<void(int width, int height)>;
    // Uploads a picture file as a texture outside any cache.
    using TTextureLoader = std::function<bool(const std::string& name, TTextureHandle& texture)>;

    // Keeps the "Video" settings; opens nothing yet. Failures are reported
    // through `messages`, which must outlive the window.
    TGLWindow(IMessageBox& messages, const TVideoSettings& video);
    ~TGLWindow() override;  // Kills the window when it is still open
    TGLWindow(const TGLWindow&) = delete;
    TGLWindow& operator=(const TGLWindow&) = delete;

    // Opens the window, makes the context current on the calling thread and
    // builds the font. A full-screen mode the display does not offer leads to
    // the question whether to play in a window instead. On any failure the
    // user has been told in a message box, everything made so far is
    // released, and the result is false; the program should then end.
    bool Create();
    // Releases what Create made. Safe to call when nothing is open.
    void Kill();
    bool IsOpen() const { return window_ != nullptr; }

    // The viewport for a client area of width × height (a height below 1
    // counts as 1) and a 45° perspective from 10 to 5000 units.
    void Resize(int clientWidth, int clientHeight) override;
    // The whole screen at the desktop's resolution, or back to the window
    // (at the configured size when the game began on the whole screen).
    void ToggleFullScreen() override;
    // Called once the GL extensions are known: turns anisotropic filtering on
    // at the configured level, capped by the driver's maximum, when the
    // extension is there and the setting is above 1.
    void SetupAnisotropy(bool extensionAvailable);

    // Start of every drawn frame: clears colour and depth, identity model-view.
    void BeginFrame() override;
    // End of every drawn frame: writes the requested screenshot, then swaps.
    void Present() override;
    void RequestScreenshot() override { screenshotRequested = true; }

    void SetScreenshotWriter(TScreenshotWriter writer) { screenshotWriter_ = std::move(writer); }
    // A line of text shown at the bottom of the next frames for a few
    // seconds (what became of a screenshot); never in a screenshot itself.
    void ShowNotice(std::string text) override;
    const std::string& Notice() const { return notice_; }
    void SetTextureLoader(TTextureLoader loader) { textureLoader_ = std::move(loader); }

    // The menus: text and the overlay on the 800 × 600 virtual screen
    // (render/screen_text.h, render/overlay.h), in MenuTextArea and
    // MenuPictureArea.
    // Positions and sizes are the Part's pixels, which [Video] ui_scale makes
    // TextScale() screen pixels each (render/text_scale.h).
    void PrintText(int x, int y, std::string_view text) const override;
    int TextWidth(std::string_view text) const override { return font_.LayoutWidth(text); }
    void DrawPanel(int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) const override;
    void DrawImage(int x, int y, int imageWidth, int imageHeight, TTextureHandle texture) const override;
    void DrawBackground(TTextureHandle texture) const override;
    void DrawMenuTitle(float x0, float y0, float x1, float y1, TTextureHandle texture) const override;
    void DrawMenuButton(int id, bool selected, float x0, float y0, float x1, float y1,
                        TTextureHandle texture) const override;
    int ScreenWidth() const override { return Layout(MenuTextArea().width); }
    int ScreenHeight() const override { return Layout(MenuTextArea().height); }

    // The HUD's text and panels, in HudArea.
    void PrintHudText(int x, int y, std::string_view text) const;
    void PrintOutlinedText(int x, int y, std::string_view text, const TVec3f& colour) const;
    void DrawHudRectangle(int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) const;

    // Where 2-D drawing goes. Without fit_window: the HUD's and the menus'
    // text in the configured size from the window's lower-left corner, the
    // menus' pictures over the whole window. With it: the HUD over the whole
    // window, the menus in the largest 4:3 part of it, centred.
    TScreenArea HudArea() const;
    TScreenArea MenuTextArea() const;
    TScreenArea MenuPictureArea() const;
    bool FullScreenNow() const;

    // IGameWindow
    void SetCamera(const TCamera* gameCamera) override { camera = gameCamera; }
    bool LoadTexture(const std::string& name, TTextureHandle& texture) override;
    void SetBallTexture(TTextureHandle texture) override { ballTexture = texture; }
    void SetRopeTexture(TTextureHandle texture) override { ropeTexture = texture; }
    // The HUD's size: the configured one, or the window's with fit_window;
    // in the Part's pixels, as the HUD is laid out.
    int Width() const override { return Layout(HudArea().width); }
    int Height() const override { return Layout(HudArea().height); }
    // Screen pixels per pixel of text layout: 1 without [Video] ui_scale.
    float TextScale() const { return font_.Scale(); }

    SDL_Window* SdlWindow() const { return window_; }
    // The display list of character code 0; code c is FontBase() + c.
    uint32_t FontBase() const { return font_.Base(); }
    const TFontLists& Font() const { return font_; }

    // Read by the world renderer: the game world's camera, the GL lights it
    // may use (4, or fewer when the driver has fewer), whether texture unit 1
    // works, the filtering applied when binding, the ball and rope textures.
    const TCamera* camera = nullptr;
    uint32_t lightCount = 4;
    bool multitexture = false;
    bool screenshotRequested = false;
    bool anisotropic = false;
    float anisotropy = 0.0f;
    TTextureHandle ropeTexture = 0;
    TTextureHandle ballTexture = 0;

    // The "Video" settings. width and height never follow resizing; a size
    // below 1 is the default 640 x 480's side, one above 16384 is 16384.
    // fullscreen is cleared when the user accepts windowed mode.
    int width;
    int height;
    int bpp;
    bool fullscreen;
    bool texcomp;
    float anisoSetting;
    bool vbo;      // kept, not consulted
    bool sMipmap;  // kept, not consulted
    bool vsync;    // swap on the display's refresh
    bool fitWindow;
    int uiScale;  // [Video] ui_scale, in percent; 0 keeps the Part's text

private:
    bool OpenWindow();
    // A window larger than the display's largest mode is made that size
    // (once, said in a notice and on stderr).
    void FitOnTheScreen();
    // The text face's glyphs, rasterised while the window opens.
    struct TLoadedFont {
        std::unique_ptr<TFontGlyphs> glyphs;
        TFontFile file;
        bool found = false;
    };
    // False when the display lists cannot be made (a missing face only
    // leaves the text out).
    bool BuildFont(const TLoadedFont& font, float scale);
    // The scale text has in the window as it is now.
    float WantedTextScale() const;
    // Makes the glyphs again when the window's size calls for another scale.
    void FollowTextScale();
    // A length of the screen in the Part's pixels.
    // (Rounded up, so that a panel over the whole layout covers the whole area.)
    int Layout(int pixels) const { return static_cast<int>(std::ceil(static_cast<float>(pixels) / font_.Scale())); }
    int Screen(int layout) const { return static_cast<int>(std::lround(static_cast<float>(layout) * font_.Scale())); }
    // The message box of a failed start: the fixed text, then `cause`.
    void ShowFailure(const char* text, const std::string& cause = {});
    // Releases what was made and shows the failure; false. `cause` empty:
    // what SDL last said.
    bool Fail(const char* text, std::string cause = {});
    void ShowShutdownFailure(const char* text);

    IMessageBox& messages_;
    TScreenshotWriter screenshotWriter_;
    std::string notice_;
    uint32_t noticeUntil_ = 0;  // SDL ticks
    TTextureLoader textureLoader_;
    bool videoStarted_ = false;
    bool glLibraryLoaded_ = false;
    bool cursorHidden_ = false;
    // The client area's size in pixels, as the latest Resize gave it.
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    TFontLists font_;
    TFontFile fontFile_;  // the face found, when one was
};
