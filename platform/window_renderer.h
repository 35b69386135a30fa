// The game world's drawing on the GL window: the world renderer reading the
// window's camera, lights, filtering and ball and rope textures, and the
// window's text for the HUD.
#pragma once

#include "platform/gl_window.h"
#include "render/world_renderer.h"

// Splits the game's drawing calls between two targets: the world goes to world_, with a view read
// from the window at that moment, while text and flat rectangles go straight to the window. It
// keeps no copy of the window's settings, so a change to the camera or a texture counts from the
// next call.
class TWindowRenderer final : public IGameRenderer {
public:
    explicit TWindowRenderer(TGLWindow& window) : window_(window) {}

    void DrawBallAndRope(const TPlayer& ball, const std::vector<TLightRef>& lights, double interpolation) override {
        world_.DrawBallAndRope(View(), ball, lights, interpolation);
    }
    void DrawLevel(const TLevel& level, bool showOutlines) override { world_.DrawLevel(View(), level, showOutlines); }
    void DrawAimCursor(float x, float y, TTextureHandle cursor) override { world_.DrawAimCursor(View(), x, y, cursor); }
    void PrintText(int x, int y, const std::string& text) override { window_.PrintHudText(x, y, text); }
    void DrawBallHalo(const TPlayer& ball, double interpolation) override {
        world_.DrawBallHalo(View(), ball, interpolation);
    }
    void DrawDangerEdges(const TLevel& level, const TDangerLook& look) override {
        world_.DrawDangerEdges(View(), level, look);
    }
    void DrawGhost(const TPlayer& ball, double interpolation) override {
        world_.DrawGhost(View(), ball, interpolation);
    }
    // The height is passed separately because View() does not fill one in.
    bool WindowPointOf(const TVec2& at, int& x, int& y) const override {
        return world_.WindowPointOf(View(), at, window_.Height(), x, y);
    }
    void PrintOutlinedText(int x, int y, const std::string& text, const TVec3f& colour) override {
        window_.PrintOutlinedText(x, y, text, colour);
    }
    int TextWidth(const std::string& text) const override { return window_.TextWidth(text); }
    // The panel is black at alpha 0.6, drawn between the two given corners.
    void DrawPanel(int x0, int y0, int x1, int y1) override {
        window_.DrawHudRectangle(x0, y0, x1, y1, TVec3f{0.0f, 0.0f, 0.0f}, 0.6f);
    }
    // The size is read at each call, so the flash covers the window's current width and height.
    void DrawFlash(const TVec3f& colour, float alpha) override {
        window_.DrawHudRectangle(0, 0, window_.Width(), window_.Height(), colour, alpha);
    }

private:
    // A field added to TWorldView has to be copied here too, or the world renderer sees only what
    // a new view starts with.
    TWorldView View() const {
        TWorldView view;
        view.camera = window_.camera;
        view.lightCount = window_.lightCount;
        view.multitexture = window_.multitexture;
        view.anisotropic = window_.anisotropic;
        view.anisotropy = window_.anisotropy;
        view.ballTexture = window_.ballTexture;
        view.ropeTexture = window_.ropeTexture;
        return view;
    }

    // Held by reference and not owned: the window must outlive this renderer, as in RunGame, where
    // it is declared earlier and so destroyed later.
    TGLWindow& window_;
    TWorldRenderer world_;
};
