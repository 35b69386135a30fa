// The game world's drawing on the GL window: the world renderer reading the
// window's camera, lights, filtering and ball and rope textures, and the
// window's text for the HUD.
#pragma once

#include "platform/gl_window.h"
#include "render/world_renderer.h"

class TWindowRenderer final : public IGameRenderer {
public:
    explicit TWindowRenderer(TGLWindow& window) : window_(window) {}

    void DrawBallAndRope(const TPlayer& ball, const std::vector<TLightRef>& lights, double interpolation) override {
        world_.DrawBallAndRope(View(), ball, lights, interpolation);
    }
    void DrawLevel(const TLevel& level, bool showOutlines) override { world_.DrawLevel(View(), level, showOutlines); }
    void DrawAimCursor(float x, float y, TTextureHandle cursor) override { world_.DrawAimCursor(View(), x, y, cursor); }
    void PrintText(int x, int y, const std::string& text) override { window_.PrintText(x, y, text); }

private:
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

    TGLWindow& window_;
    TWorldRenderer world_;
};
