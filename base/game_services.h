// The services the game world talks to, each holding only the calls the game
// makes (the sound player's are in audio/sound_player.h). The platform and the
// GL renderer implement them for the real game; headless implementations
// serve the simulator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/vector_math.h"

class TCamera;
class TLevel;
class TPlayer;
struct TSceneLight;

using TTextureHandle = uint32_t;  // 0: no texture

// One entry of the light list: a light of the level and its distance to the
// ball (0 for lights that are not point lights).
struct TLightRef {
    int32_t index = 0;
    float distance = 0.0f;
    const TSceneLight* light = nullptr;  // the level's light at `index`
};

// A cache of textures by file name: one upload per name until Clear.
class ITextureCache {
public:
    virtual ~ITextureCache() = default;
    // True and the texture on success; `texture` is left alone on failure.
    virtual bool Get(const std::string& name, TTextureHandle& texture) = 0;
    virtual void Clear() = 0;
};

// What the game world asks of the window.
class IGameWindow {
public:
    virtual ~IGameWindow() = default;
    virtual void RequestScreenshot() = 0;
    // The camera the renderer reads the view from (not owned).
    virtual void SetCamera(const TCamera* camera) = 0;
    // Uploads the ball, rope and cursor pictures outside any cache.
    virtual bool LoadTexture(const std::string& name, TTextureHandle& texture) = 0;
    virtual void SetBallTexture(TTextureHandle texture) = 0;
    virtual void SetRopeTexture(TTextureHandle texture) = 0;
    // The configured size in pixels (the HUD is placed by it).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// The drawing the game world asks for.
// How deadly outlines are marked. The glow ([Video] feedback) is red and
// beats; the stripes ([Video] danger_pattern) are dark and light dashes that
// move along the edge, told apart by brightness and motion, not by colour,
// on any wall or backdrop.
struct TDangerLook {
    bool glow = false;
    float pulse = 0.0f;  // 0 to 1: the glow's brightness
    bool stripes = false;
    float stripeShift = 0.0f;  // 0 to 1: how far the stripes have moved on, in stripe pairs
};

class IGameRenderer {
public:
    virtual ~IGameRenderer() = default;
    virtual void DrawBallAndRope(const TPlayer& ball, const std::vector<TLightRef>& lights,
                                 double interpolation) = 0;
    virtual void DrawLevel(const TLevel& level, bool showOutlines) = 0;
    virtual void DrawAimCursor(float x, float y, TTextureHandle cursor) = 0;
    // Green text whose baseline starts at (x, y) window pixels from the top-left.
    virtual void PrintText(int x, int y, const std::string& text) = 0;

    // The drawing of the player aids ([Video] feedback); window pixels.
    // A dark and a light ring round the ball, so that it shows on any backdrop.
    virtual void DrawBallHalo(const TPlayer& ball, double interpolation) = 0;
    // Every deadly outline of the level, the one look of danger in every
    // level (TDangerLook).
    virtual void DrawDangerEdges(const TLevel& level, const TDangerLook& look) = 0;
    // The ghost of the level's record: its ball and rope, translucent and
    // tinted, over the level and hiding nothing.
    virtual void DrawGhost(const TPlayer& ball, double interpolation) = 0;
    // Where a point of the level shows in the window, in pixels from the
    // top left, as the world is drawn now; false when it is behind the eye.
    virtual bool WindowPointOf(const TVec2& at, int& x, int& y) const = 0;
    // Text as PrintText, in `colour` (RGB, 0 to 1) with a dark outline.
    virtual void PrintOutlinedText(int x, int y, const std::string& text, const TVec3f& colour) = 0;
    // The width of a line of PrintText, in pixels.
    virtual int TextWidth(const std::string& text) const = 0;
    // A translucent dark rectangle to set text on.
    virtual void DrawPanel(int x0, int y0, int x1, int y1) = 0;
    // The whole window tinted with `colour` at `alpha` (0 to 1).
    virtual void DrawFlash(const TVec3f& colour, float alpha) = 0;
};
