// Headless stand-ins for the game world's services: they do what the game
// needs without a screen or a sound device and record what was asked, for the
// simulator and the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/bodies.h"
#include "base/game_services.h"

// Hands out a new handle for every name it has not seen since the last Clear.
class TCountingTextureCache final : public ITextureCache {
public:
    bool Get(const std::string& name, TTextureHandle& texture) override {
        requests.push_back(name);
        auto found = handles_.find(name);
        if (found == handles_.end()) found = handles_.emplace(name, ++uploads).first;
        texture = found->second;
        return true;
    }
    void Clear() override {
        handles_.clear();
        ++clears;
    }

    std::vector<std::string> requests;
    TTextureHandle uploads = 0;
    int clears = 0;

private:
    std::map<std::string, TTextureHandle> handles_;
};

class THeadlessWindow final : public IGameWindow {
public:
    void RequestScreenshot() override { ++screenshotRequests; }
    void SetCamera(const TCamera* c) override { camera = c; }
    bool LoadTexture(const std::string& name, TTextureHandle& texture) override {
        loaded.push_back(name);
        texture = static_cast<TTextureHandle>(1000 + loaded.size());
        return true;
    }
    void SetBallTexture(TTextureHandle texture) override { ballTexture = texture; }
    void SetRopeTexture(TTextureHandle texture) override { ropeTexture = texture; }
    int Width() const override { return width; }
    int Height() const override { return height; }

    int screenshotRequests = 0;
    const TCamera* camera = nullptr;
    std::vector<std::string> loaded;
    TTextureHandle ballTexture = 0;
    TTextureHandle ropeTexture = 0;
    int width = 640;
    int height = 480;
};

// Keeps the text lines of the latest frame; draws nothing.
class TRecordingRenderer final : public IGameRenderer {
public:
    struct TText {
        int x;
        int y;
        std::string text;
    };

    void DrawBallAndRope(const TPlayer&, const std::vector<TLightRef>& lightList, double) override {
        lights = lightList;
        texts.clear();
        panelBoxes.clear();
    }
    void DrawLevel(const TLevel&, bool showOutlines) override { outlines = showOutlines; }
    void DrawAimCursor(float x, float y, TTextureHandle) override {
        cursorX = x;
        cursorY = y;
    }
    void PrintText(int x, int y, const std::string& text) override { texts.push_back({x, y, text}); }

    void DrawBallHalo(const TPlayer&, double) override { ++halos; }
    void DrawDangerEdges(const TLevel&, const TDangerLook& look) override {
        ++dangerEdges;
        lastDangerLook = look;
    }
    void DrawGhost(const TPlayer& ball, double) override { ghosts.push_back(ball.position); }
    // The level's units as pixels, the level's origin at the window's.
    bool WindowPointOf(const TVec2& at, int& x, int& y) const override {
        x = static_cast<int>(at.x);
        y = static_cast<int>(-at.y);
        return true;
    }
    void PrintOutlinedText(int x, int y, const std::string& text, const TVec3f&) override {
        texts.push_back({x, y, text});
    }
    // Every character 8 pixels wide.
    int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()) * 8; }
    void DrawPanel(int x0, int y0, int x1, int y1) override {
        ++panels;
        panelBoxes.push_back({x0, y0, x1, y1});
    }
    void DrawFlash(const TVec3f&, float alpha) override { flashes.push_back(alpha); }

    std::vector<TLightRef> lights;
    std::vector<TText> texts;
    bool outlines = false;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    int halos = 0;
    int dangerEdges = 0;
    TDangerLook lastDangerLook;
    std::vector<TVec2> ghosts;  // where each ghost was drawn
    int panels = 0;
    struct TBox {
        int x0, y0, x1, y1;
    };
    std::vector<TBox> panelBoxes;
    std::vector<float> flashes;  // the alpha of each flash drawn
};
