// Draws a level being played in 3-D: the unlit rope ribbon, the ball lit by
// its nearest lights, the level's meshes (opaque, then transparent in their
// sorted order), the collision outlines on request and the aim cursor. The
// simulation plane is the scene's x-z plane, seen from the front: scene x
// runs to the right, z up, and y away from the viewer. Needs a current GL
// context; every call leaves lighting, blending, texturing and the texture
// coordinate array off and the depth test on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/ball_mesh.h"
#include "base/game_services.h"
#include "base/vector_math.h"

class TCamera;
class TLevel;
class TPlayer;
struct TSceneLight;
struct TSceneMaterial;
struct TSceneMesh;
struct TSceneTexMap;

// What the renderer reads from the window each frame.
struct TWorldView {
    const TCamera* camera = nullptr;
    uint32_t lightCount = 4;    // GL lights it may use
    bool multitexture = false;  // texture unit 1 works
    bool anisotropic = false;
    float anisotropy = 0.0f;
    TTextureHandle ballTexture = 0;
    TTextureHandle ropeTexture = 0;
};

struct TColour {
    float r, g, b, a;
};

class TWorldRenderer {
public:
    static constexpr float kCursorHalfSize = 12.0f;
    static constexpr float kSlot0Ambient = 0.5f;

    // The rope, then the ball lit by the first `lightCount` lights of
    // `lights` (nearest first). Both are drawn where they were one step of
    // `interpolation` ago.
    void DrawBallAndRope(const TWorldView& view, const TPlayer& ball, const std::vector<TLightRef>& lights,
                         double interpolation) const;
    // A ribbon 5 units wide along at least two points, mitred at the inner
    // ones, in the rope's texture modulated by `colour` (RGBA).
    void DrawRope(const TWorldView& view, const std::vector<TVec2>& points,
                  const TColour& colour = TColour{1.0f, 1.0f, 1.0f, 1.0f}) const;
    // The ghost: the rope in the ghost tint and the unlit, untextured ball in
    // the ghost colour, half translucent, writing no depth so that it hides
    // nothing behind it; round the ball a dark ring and a light one in the
    // ghost's hue, so that it shows on any backdrop and is never taken for
    // the player's halo.
    void DrawGhost(const TWorldView& view, const TPlayer& ball, double interpolation) const;
    // Where `at` shows with the view's camera and the projection and viewport
    // in force, in pixels from the top left of a window `windowHeight` high.
    bool WindowPointOf(const TWorldView& view, const TVec2& at, int windowHeight, int& x, int& y) const;
    static constexpr TColour kGhostColour{0.45f, 0.85f, 1.0f, 0.55f};
    void DrawLevel(const TWorldView& view, const TLevel& level, bool showOutlines) const;
    // A 24-unit square around the aim point, over everything drawn before.
    // A dark ring and a light ring round the ball in its plane, behind its
    // front half: the ball shows against any backdrop.
    void DrawBallHalo(const TWorldView& view, const TPlayer& ball, double interpolation) const;
    // Every deadly outline over the level: with the glow, a wide translucent
    // red glow under a bright red line, beating with the pulse; with the
    // stripes, over it, dashes of near-black and light yellow a few pixels
    // wide, each kDangerStripePixels long, moving along the edge.
    void DrawDangerEdges(const TWorldView& view, const TLevel& level, const TDangerLook& look) const;
    static constexpr int kDangerStripePixels = 24;
    void DrawAimCursor(const TWorldView& view, float x, float y, TTextureHandle cursor) const;

    // Model-view := the camera's view of the scene. The camera sits |depth|
    // in front of the simulation plane, looking at it, x right and z up.
    static void LoadViewTransform(const TCamera* camera);

    // The diffuse strength a light gives the ball at `distance`: a point
    // light fades linearly from its attenuation start to its end and is off
    // beyond; other lights keep their intensity.
    static float LightStrength(const TSceneLight& light, float distance);

    const TBallMesh& BallMesh() const { return ballMesh_; }

private:
    // A ring round a ball at `at` in its plane, from `from` to `to` units from
    // its centre, in `colour` (RGBA), blended over what is there.
    struct TRing {
        float from, to;
        TColour colour;
    };
    void DrawRings(const TWorldView& view, const TVec2& at, std::initializer_list<TRing> rings) const;
    // The rope's points from its hook to the ball, where they were one step
    // of `interpolation` ago; empty when the rope is not out.
    static std::vector<TVec2> RopePoints(const TPlayer& ball, double interpolation);
    // The ball mesh at `at` in the current colour and lighting, with the
    // ball's texture or without.
    void DrawBallMesh(const TWorldView& view, const TVec2& at, bool textured) const;
    void DrawMesh(const TWorldView& view, const TSceneMesh& mesh, const TSceneMaterial& material,
                  bool transparentPass) const;
    void BindMap(const TWorldView& view, int unit, const TSceneMesh& mesh, const TSceneMaterial& material,
                 const TSceneTexMap& map, bool coordinateArray) const;

    TBallMesh ballMesh_;
};
