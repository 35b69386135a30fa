// The services the game world talks to, each holding only the calls the game
// makes (the sound player's are in audio/sound_player.h). The platform and the
// GL renderer implement them for the real game; headless implementations
// serve the simulator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/vector_math.h"

class TCamera;
class TLevel;
class TPlayer;

using TTextureHandle = uint32_t;  // 0: no texture

// One entry of the light list: a light of the level and its distance to the
// ball (0 for lights that are not point lights).
struct TLightRef {
    int32_t index = 0;
    float distance = 0.0f;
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
class IGameRenderer {
public:
    virtual ~IGameRenderer() = default;
    virtual void DrawBallAndRope(const TPlayer& ball, const std::vector<TLightRef>& lights,
                                 double interpolation) = 0;
    virtual void DrawLevel(const TLevel& level, bool showOutlines) = 0;
    virtual void DrawAimCursor(float x, float y, TTextureHandle cursor) = 0;
    // Green text whose baseline starts at (x, y) window pixels from the top-left.
    virtual void PrintText(int x, int y, const std::string& text) = 0;
};
