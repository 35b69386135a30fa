// The world renderer drawing small levels written with the scene writer,
// read back from a real GL context. The camera is brought close to the plane
// (depth -50 instead of the game's -700) so that the 5-unit ball covers many
// pixels; everything else is as the game draws it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "gfx/gl_entry_points.h"
#include "gfx/image.h"
#include "gfx/texture_loader.h"
#include "level/level.h"
#include "level/scene_writer.h"
#include "render/world_renderer.h"
#include "sim/bodies.h"
#include "sim/camera.h"
#include "sim/rope.h"
#include "tests/support/contrast.h"
#include "tests/support/gl_frame.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kDepth = -50.0f;
// Far from the origin, so that a camera that ignored its translation would
// show nothing.
const TVec2 kFocus(1234.0, -567.0);
// Pixels per unit of the plane: the window's 45-degree view at |kDepth|.
const double kScale = (kHeight / 2.0) / (-kDepth * std::tan(22.5 * 3.14159265358979 / 180.0));

const TRgb kBlack{0, 0, 0};

struct TRgba {
    uint8_t r, g, b, a;
};

struct TPixel {
    int x, y;
};

// A point of the plane given relative to the focus, x right and y up.
TVec2 At(double dx, double dy) { return kFocus + TVec2(dx, dy); }

TPixel ScreenOf(const TVec2& p) {
    return {static_cast<int>(std::floor(kWidth / 2.0 + (p.x - kFocus.x) * kScale)),
            static_cast<int>(std::floor(kHeight / 2.0 - (p.y - kFocus.y) * kScale))};
}

// A square of the plane parallel to the simulation plane at depth `y`
// (positive: further from the viewer), two triangles with one UV set
// spanning it once, x to the right.
TSceneMesh Quad(const std::string& name, uint8_t material, double x0, double z0, double x1, double z1, float y) {
    const auto fx0 = static_cast<float>(kFocus.x + x0), fx1 = static_cast<float>(kFocus.x + x1);
    const auto fz0 = static_cast<float>(kFocus.y + z0), fz1 = static_cast<float>(kFocus.y + z1);
    TSceneMesh mesh;
    mesh.name = name;
    mesh.kindLetter = 'M';
    mesh.materialIndex = material;
    mesh.positions = {{fx0, y, fz0}, {fx1, y, fz0}, {fx1, y, fz1}, {fx0, y, fz0}, {fx1, y, fz1}, {fx0, y, fz1}};
    mesh.normals.assign(6, TVec3f{0.0f, -1.0f, 0.0f});
    TSceneUVSet uv;
    uv.coords = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    mesh.uvSets.push_back(uv);
    mesh.bounds = Box({fx0, y, fz0}, {fx1, y, fz1});
    mesh.sphere = Sphere({0.5f * (fx0 + fx1), y, 0.5f * (fz0 + fz1)}, 1.0f);
    return mesh;
}

// A two-sided material with a map in every slot of `mapMask`, each named
// after its slot.
TSceneMaterial Material(const std::string& name, uint8_t mapMask, std::array<uint8_t, 3> colour = {255, 255, 255}) {
    TSceneMaterial material;
    material.name = name;
    material.mapMask = mapMask;
    material.colour = colour;
    material.twoSided = 1;
    for (int slot = 0; slot < kMapSlotCount; ++slot) {
        if ((mapMask & (1 << slot)) == 0) continue;
        TSceneTexMap map;
        map.name = "slot" + std::to_string(slot) + ".png";
        material.maps.push_back(map);
    }
    return material;
}

class WorldRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = std::make_unique<TGLTestContext>(kWidth, kHeight);
        if (!context_->Ok()) GTEST_SKIP() << "no GL context: " << context_->Error();
        extensions_.Detect(context_->Loader());

        // The window's state after it is made: its projection and depth test.
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double top = 10.0 * std::tan(22.5 * 3.14159265358979 / 180.0);
        const double right = top * kWidth / kHeight;
        glFrustum(-right, right, -top, top, 10.0, 5000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glShadeModel(GL_SMOOTH);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        Clear();

        camera_.Configure(500.0f, 1.0f, 30.0f, kDepth);
        camera_.PlaceAt(kFocus);
        view_.camera = &camera_;
        ball_.position = kFocus;
    }

    void TearDown() override {
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        context_.reset();
    }

    static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    // A texture of texels.size() x 1 texels, left to right, uploaded as the
    // game uploads, but with nearest filtering so each texel keeps its
    // colour. Without `alpha` it is an RGB texture, as most level maps are.
    TTextureHandle Texture(const std::vector<TRgba>& texels, bool alpha = true) {
        std::vector<uint8_t> bytes;
        for (const TRgba& c : texels) {
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
            if (alpha) bytes.push_back(c.a);
        }
        TImage image;
        EXPECT_EQ(image.SetPixels(static_cast<uint32_t>(texels.size()), 1, alpha ? 32 : 24, bytes.data()),
                  TImageResult::Ok);
        TTextureHandle texture = 0;
        EXPECT_TRUE(TTextureLoader(0, false, 256).UploadImage(image, texture, false));
        textures_.push_back(texture);
        return texture;
    }
    TTextureHandle Solid(TRgba colour) { return Texture({colour}); }

    // Writes `scene` as a level file and loads it as the game does, then
    // gives every map of the materials the texture of its slot.
    TLevel& Load(const TScene& scene, const std::array<TTextureHandle, kMapSlotCount>& slotTextures = {}) {
        const std::string path = dir_.File("fixture.DME");
        std::string problem;
        EXPECT_TRUE(SaveScene(scene, path, &problem)) << problem;
        level_.Clear();
        EXPECT_EQ(level_.Load(path), kSceneLoaded);
        for (TSceneMaterial& material : level_.scene.materials) {
            for (int slot = 0; slot < kMapSlotCount; ++slot) {
                if (material.mapSlot[slot] != kNoMap) material.maps[material.mapSlot[slot]].texture = slotTextures[slot];
            }
        }
        return level_;
    }

    static TRgb PixelAt(const TVec2& p) {
        const TPixel pixel = ScreenOf(p);
        return TFrame(kWidth, kHeight).At(pixel.x, pixel.y);
    }

    std::unique_ptr<TGLTestContext> context_;
    TGLExtensions extensions_;
    TTempDir dir_;
    TLevel level_;
    TCamera camera_;
    TWorldView view_;
    TPlayer ball_;
    TWorldRenderer renderer_;
    std::vector<GLuint> textures_;
};

TEST_F(WorldRendererTest, BallSitsAtTheScreenCentreInItsTextureColour) {
    view_.ballTexture = Solid({200, 120, 40, 255});
    renderer_.DrawBallAndRope(view_, ball_, {}, 1.0);

    const TFrame frame(kWidth, kHeight);
    // No lights: the ball is drawn unlit, exactly in its texture's colour.
    EXPECT_TRUE(frame.At(kWidth / 2, kHeight / 2).Near({200, 120, 40}, 1)) << frame.At(kWidth / 2, kHeight / 2);
    // A disc 5.05 units in radius around the centre, and nothing else.
    const int radius = static_cast<int>(5.05 * kScale);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double r = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
            if (r < radius - 2) {
                ASSERT_TRUE(frame.At(x, y).Near({200, 120, 40}, 1)) << x << ", " << y << ": " << frame.At(x, y);
            } else if (r > radius + 1) {
                ASSERT_EQ(frame.At(x, y), kBlack) << x << ", " << y;
            }
        }
    }
}

// The ghost: a ball in the ghost colour whatever the ball's texture, half
// through to what lies behind, and nothing written to the depth buffer.
TEST_F(WorldRendererTest, TheGhostIsATintedTranslucentBallThatHidesNothing) {
    view_.ballTexture = Solid({200, 120, 40, 255});
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    renderer_.DrawGhost(view_, ball_, 1.0);
    const TColour c = TWorldRenderer::kGhostColour;
    const auto blend = [&](float tint, float under) {
        return static_cast<uint8_t>(std::lround(255.0f * (tint * c.a + under * (1.0f - c.a))));
    };
    const TRgb expected{blend(c.r, 0.0f), blend(c.g, 0.0f), blend(c.b, 1.0f)};
    EXPECT_TRUE(PixelAt(kFocus).Near(expected, 2)) << PixelAt(kFocus) << " not " << expected;
    GLfloat depth = 0.0f;
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
}

// Round the ghost its rings stand out from any backdrop a level may have,
// from black to white, its own colour among them: along every ray out of it
// some pixel differs from the backdrop by a contrast of 3 (the measure of
// tests/support/contrast.h).
TEST_F(WorldRendererTest, TheGhostShowsOnAnyBackdrop) {
    const TRgb backdrops[] = {{0, 0, 0},      {255, 255, 255}, {106, 160, 224}, {80, 48, 40},   {60, 140, 50},
                              {240, 120, 30}, {128, 128, 128}, {115, 217, 255}, {64, 48, 64}};
    const auto luminance = [](const TRgb& c) {
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        return contrast::RelativeLuminance(rgb);
    };
    for (const TRgb& backdrop : backdrops) {
        glClearColor(backdrop.r / 255.0f, backdrop.g / 255.0f, backdrop.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        renderer_.DrawGhost(view_, ball_, 1.0);
        double weakest = 100.0;
        for (int ray = 0; ray < 16; ++ray) {
            const double angle = ray * 2.0 * 3.14159265358979 / 16;
            double strongest = 1.0;
            for (double r = ball_.radius; r <= ball_.radius + 4.0; r += 0.25) {
                const TRgb c = PixelAt(kFocus + TVec2(std::cos(angle), std::sin(angle)) * r);
                strongest = std::max(strongest, contrast::ContrastRatio(luminance(c), luminance(backdrop)));
            }
            weakest = std::min(weakest, strongest);
        }
        EXPECT_GE(weakest, 3.0) << "over " << backdrop;
    }
}

// The ball is drawn where it was one step ago: position - velocity.
TEST_F(WorldRendererTest, BallIsDrawnOneStepBack) {
    view_.ballTexture = Solid({255, 255, 255, 255});
    ball_.position = At(8.0, -3.0);
    ball_.velocity = TVec2(8.0, -3.0);
    renderer_.DrawBallAndRope(view_, ball_, {}, 1.0);
    EXPECT_EQ(PixelAt(kFocus), (TRgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(At(8.0, -3.0)), kBlack);
}

TEST_F(WorldRendererTest, OutlinesShowDeadlyShapesDarkRedAndOthersPink) {
    // Three upright rectangles, left to right, in the plane.
    auto rectangle = [](double x0, double x1) {
        const auto fx0 = static_cast<float>(kFocus.x + x0), fx1 = static_cast<float>(kFocus.x + x1);
        const auto fz0 = static_cast<float>(kFocus.y - 12), fz1 = static_cast<float>(kFocus.y + 12);
        return fixtures::Spline({{fx0, 0, fz0}, {fx1, 0, fz0}, {fx1, 0, fz1}, {fx0, 0, fz1}}, true);
    };
    TScene scene;
    scene.shapes.push_back(fixtures::Shape("DEATH_lava", {rectangle(-24, -16)}));
    scene.shapes.push_back(fixtures::Shape("death_is_not_deadly", {rectangle(-4, 4)}));
    scene.shapes.push_back(fixtures::Shape("wall", {rectangle(16, 24)}));
    const TLevel& level = Load(scene);

    renderer_.DrawLevel(view_, level, true);
    const TFrame frame(kWidth, kHeight);
    struct TRegion {
        double x0, x1;
        TRgb colour;
    };
    const TRgb darkRed{191, 0, 0};
    const TRgb pink{255, 0, 128};
    const TRegion regions[] = {{-26, -14, darkRed}, {-6, 6, pink}, {14, 26, pink}};
    for (const TRegion& region : regions) {
        const int left = ScreenOf(At(region.x0, 0)).x, right = ScreenOf(At(region.x1, 0)).x;
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = left; x <= right; ++x) {
                if (frame.At(x, y) == kBlack) continue;
                ++lit;
                ASSERT_TRUE(frame.At(x, y).Near(region.colour, 1)) << x << ", " << y << ": " << frame.At(x, y);
            }
        }
        // Two sides of 24 units and two of 8, about 190 pixels.
        EXPECT_GT(lit, 150) << "region from " << region.x0;
    }

    Clear();
    renderer_.DrawLevel(view_, level, false);
    const TFrame hidden(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(hidden.At(x, y), kBlack) << x << ", " << y;
    }
}

// An opaque blue backdrop behind two half-transparent glass panes that
// overlap in the middle. The red pane is nearer but sorted first; since it
// writes no depth, the green one behind it still shows through it.
TEST_F(WorldRendererTest, TransparentMeshesBlendAndDoNotHideOneAnother) {
    TScene scene;
    scene.materials.push_back(Material("red glass", 0x08));
    scene.materials.push_back(Material("green glass", 0x08));
    scene.materials.push_back(Material("backdrop", 0x00, {0, 0, 255}));
    // Sorted by the middle of their height: red (-1) before green (+1).
    scene.meshes.push_back(Quad("green", 1, -5, -58, 60, 60, 10.0f));
    scene.meshes.push_back(Quad("red", 0, -60, -60, 5, 58, 0.0f));
    scene.meshes.push_back(Quad("backdrop", 2, -80, -80, 80, 80, 20.0f));
    TLevel& level = Load(scene);
    ASSERT_EQ(level.scene.transparentOrder.size(), 2u);
    level.scene.materials[0].maps[0].texture = Solid({255, 0, 0, 128});
    level.scene.materials[1].maps[0].texture = Solid({0, 255, 0, 128});

    renderer_.DrawLevel(view_, level, false);
    const TFrame frame(kWidth, kHeight);
    auto pixel = [&](double dx) {
        // Points nearer than the plane land nearer the centre: sample on the
        // horizontal midline, well inside each region.
        const TPixel p = ScreenOf(At(dx, 0));
        return frame.At(p.x, p.y);
    };
    EXPECT_TRUE(pixel(-15).Near({128, 0, 127}, 2)) << pixel(-15);  // red over blue
    EXPECT_TRUE(pixel(15).Near({0, 128, 127}, 2)) << pixel(15);    // green over blue
    EXPECT_TRUE(pixel(0).Near({64, 128, 63}, 2)) << pixel(0);      // green over red over blue
}

// A point light fades out between its attenuation start (10) and end (40);
// at and beyond the end it leaves only the ambient light of slot 0.
TEST_F(WorldRendererTest, PointLightBeyondItsEndLeavesTheBallAsDarkAsAmbient) {
    view_.ballTexture = Solid({255, 255, 255, 255});
    TSceneLight lamp;
    lamp.kind = TSceneLight::kPointKind;
    lamp.position = {static_cast<float>(kFocus.x), 0.0f, static_cast<float>(kFocus.y + 30.0)};
    lamp.colour = {0.2f, 0.2f, 0.2f};
    lamp.attenuationStart = 10.0f;
    lamp.attenuationEnd = 40.0f;
    auto centreWith = [&](float intensity, float distance) {
        lamp.intensity = intensity;
        Clear();
        renderer_.DrawBallAndRope(view_, ball_, {TLightRef{0, distance, &lamp}}, 1.0);
        return PixelAt(kFocus);
    };
    const TRgb ambient = centreWith(0.0f, 0.0f);
    const TRgb beyondEnd = centreWith(1.0f, 45.0f);
    const TRgb atEnd = centreWith(1.0f, 40.0f);
    const TRgb halfway = centreWith(1.0f, 25.0f);
    const TRgb near = centreWith(1.0f, 5.0f);

    // Lit, the ball is darker than unlit (ambient 0.5 plus GL's global 0.2)
    // but far from black.
    EXPECT_GT(ambient.r, 150);
    EXPECT_LT(ambient.r, 200);
    EXPECT_TRUE(beyondEnd.Near(ambient, 1)) << beyondEnd << " vs " << ambient;
    EXPECT_TRUE(atEnd.Near(ambient, 1)) << atEnd << " vs " << ambient;
    EXPECT_GT(halfway.r, ambient.r + 5);
    EXPECT_GT(near.r, halfway.r + 5);
}

// Only the first lightCount lights of the list (nearest first) light the ball.
TEST_F(WorldRendererTest, OnlyTheFirstLightCountLightsAreUsed) {
    view_.ballTexture = Solid({255, 255, 255, 255});
    TSceneLight faded;  // a point light out of reach: occupies slot 0, adds nothing
    faded.kind = TSceneLight::kPointKind;
    faded.intensity = 1.0f;
    faded.colour = {1.0f, 1.0f, 1.0f};
    faded.attenuationEnd = 1.0f;
    TSceneLight sun;  // directional, from above
    sun.kind = 'D';
    sun.intensity = 0.2f;
    sun.colour = {1.0f, 1.0f, 1.0f};
    sun.position = {0.0f, 0.0f, 1.0f};
    const std::vector<TLightRef> lights{{0, 100.0f, &faded}, {1, 0.0f, &sun}};

    auto centreWith = [&](uint32_t lightCount) {
        view_.lightCount = lightCount;
        Clear();
        renderer_.DrawBallAndRope(view_, ball_, lights, 1.0);
        return PixelAt(kFocus);
    };
    const TRgb one = centreWith(1);
    const TRgb two = centreWith(2);
    EXPECT_LT(one.r, 200);
    EXPECT_GT(two.r, one.r + 20);
}

// A green rope and a red ball: the ribbon runs from the hook's drawing
// position through the bends to the ball.
TEST_F(WorldRendererTest, RopeRibbonJoinsHookAndBall) {
    view_.ballTexture = Solid({255, 0, 0, 255});
    view_.ropeTexture = Solid({0, 255, 0, 255});
    struct TCase {
        const char* name;
        bool flying;
        TVec2 hook, hookVelocity;
        std::vector<TVec2> bends;
        std::vector<TVec2> rope;     // sampled points that must be rope
        std::vector<TVec2> nothing;  // and points that must stay black
    };
    const TCase cases[] = {
        // A flying hook is drawn one step back: at +12, not at +15.
        {"flying, straight", true, At(0, 15), TVec2(0, 3), {},
         {At(0, 7), At(0, 11), At(1.5, 9), At(-1.5, 9)}, {At(0, 13.5), At(4, 9), At(-4, 9)}},
        {"attached around a corner", false, At(-10, 15), TVec2(0, 3), {{At(10, 15)}},
         {At(0, 15), At(-9, 15), At(5, 7.5)}, {At(-5, 7.5), At(0, 19)}},
        // Flying, the hook has not reached its newest bend yet.
        {"flying past a corner", true, At(-10, 15), TVec2(0, 0), {{At(10, 15)}},
         {At(-5, 7.5), At(-9, 14)}, {At(0, 15), At(5, 7.5)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRope rope;
        rope.flying = c.flying;
        rope.attached = !c.flying;
        rope.position = c.hook;
        rope.velocity = c.hookVelocity;
        for (const TVec2& corner : c.bends) {
            TBend bend;
            bend.position = corner;
            rope.bends.push_back(bend);
        }
        ball_.rope = &rope;
        Clear();
        renderer_.DrawBallAndRope(view_, ball_, {}, 1.0);
        const TFrame frame(kWidth, kHeight);
        EXPECT_EQ(frame.At(kWidth / 2, kHeight / 2), (TRgb{255, 0, 0}));  // the ball over the rope's end
        for (const TVec2& p : c.rope) {
            const TPixel at = ScreenOf(p);
            EXPECT_EQ(frame.At(at.x, at.y), (TRgb{0, 255, 0})) << p.x - kFocus.x << ", " << p.y - kFocus.y;
        }
        for (const TVec2& p : c.nothing) {
            const TPixel at = ScreenOf(p);
            EXPECT_EQ(frame.At(at.x, at.y), kBlack) << p.x - kFocus.x << ", " << p.y - kFocus.y;
        }
    }
    ball_.rope = nullptr;
}

TEST_F(WorldRendererTest, CursorIsDrawnOverAWallInFrontOfThePlane) {
    TScene scene;
    scene.materials.push_back(Material("wall", 0x00, {0, 0, 255}));
    scene.meshes.push_back(Quad("wall", 0, -40, -40, 40, 40, -10.0f));
    const TLevel& level = Load(scene);
    const TTextureHandle cursor = Texture({{255, 255, 0, 255}, {255, 255, 0, 0}});  // opaque left, clear right

    renderer_.DrawLevel(view_, level, false);
    renderer_.DrawAimCursor(view_, static_cast<float>(kFocus.x + 6), static_cast<float>(kFocus.y - 4), cursor);
    // The cursor spans 12 units each way of the aim point; its right half is
    // transparent and shows the wall.
    EXPECT_EQ(PixelAt(At(0, -4)), (TRgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(At(-4, 5)), (TRgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(At(12, -4)), (TRgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(At(-10, 10)), (TRgb{0, 0, 255}));
}

// How a material's map mask decides what its meshes show: a quad covering
// the view, each slot's map a texture of its own colour.
TEST_F(WorldRendererTest, MapMaskChoosesTheMapsDrawn) {
    const std::array<TTextureHandle, kMapSlotCount> slotTextures = {
        Solid({255, 255, 0, 255}),  // base: yellow
        Solid({255, 0, 255, 255}),  // slot 1 (not drawn)
        Solid({0, 255, 255, 255}),  // second: cyan
        Solid({0, 0, 0, 255}),      // opacity (transparent pass only)
        Solid({255, 0, 255, 255}),  // slot 4 (not drawn)
        Solid({255, 128, 0, 255}),  // reflection: orange
    };
    struct TCase {
        uint8_t mapMask;
        bool multitexture;
        std::array<uint8_t, 3> colour;
        TRgb expected;
    };
    const TCase cases[] = {
        {0x00, false, {40, 80, 120}, {40, 80, 120}},
        {0x01, false, {255, 255, 255}, {255, 255, 0}},
        {0x01, false, {255, 128, 255}, {255, 128, 0}},  // the colour modulates the map
        {0x02, false, {255, 255, 255}, {255, 255, 255}},
        {0x04, false, {255, 255, 255}, {255, 255, 255}},
        {0x05, false, {255, 255, 255}, {255, 255, 0}},  // no second unit: the base map alone
        {0x05, true, {255, 255, 255}, {0, 255, 0}},     // yellow times cyan
        {0x20, false, {255, 255, 255}, {255, 128, 0}},
        {0x21, false, {255, 255, 255}, {255, 255, 255}},  // a mix the renderer has no drawing for
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "map mask " << int(c.mapMask) << (c.multitexture ? " with" : " without")
                                        << " multitexture");
        if (c.multitexture && !extensions_.hasMultitexture) continue;
        view_.multitexture = c.multitexture;
        TScene scene;
        scene.materials.push_back(Material("surface", c.mapMask, c.colour));
        scene.meshes.push_back(Quad("surface", 0, -40, -40, 40, 40, 0.0f));
        const TLevel& level = Load(scene, slotTextures);
        Clear();
        renderer_.DrawLevel(view_, level, false);
        const TRgb pixel = PixelAt(At(-7, 5));
        EXPECT_TRUE(pixel.Near(c.expected, 1)) << pixel;
    }
}

// Two-texture glass: the opacity map gives the alpha, the base map (on the
// second unit, replacing) the colour; without a second unit the opacity map
// alone is drawn. Red opacity, blue base, over black.
TEST_F(WorldRendererTest, TwoTextureGlassTakesColourFromTheBaseMap) {
    TScene scene;
    scene.materials.push_back(Material("glass", 0x09));
    scene.materials.push_back(Material("backdrop", 0x00, {0, 0, 0}));
    scene.meshes.push_back(Quad("glass", 0, -40, -40, 40, 40, 0.0f));
    scene.meshes.push_back(Quad("backdrop", 1, -80, -80, 80, 80, 20.0f));
    std::array<TTextureHandle, kMapSlotCount> slotTextures{};
    slotTextures[kMapBase] = Texture({{0, 0, 255, 255}}, false);
    slotTextures[kMapOpacity] = Solid({255, 0, 0, 128});
    const TLevel& level = Load(scene, slotTextures);

    view_.multitexture = false;
    renderer_.DrawLevel(view_, level, false);
    EXPECT_TRUE(PixelAt(kFocus).Near({128, 0, 0}, 2)) << PixelAt(kFocus);
    if (!extensions_.hasMultitexture) GTEST_SKIP() << "no second texture unit";
    view_.multitexture = true;
    Clear();
    renderer_.DrawLevel(view_, level, false);
    EXPECT_TRUE(PixelAt(kFocus).Near({0, 0, 128}, 2)) << PixelAt(kFocus);
}

// A "MOV" material shifts its texture by its scroll offset along its axis.
TEST_F(WorldRendererTest, ScrollingMaterialsShiftTheirTexture) {
    TScene scene;
    scene.materials.push_back(Material("MOVX__2", 0x01));
    scene.meshes.push_back(Quad("water", 0, -40, -40, 40, 40, 0.0f));
    std::array<TTextureHandle, kMapSlotCount> slotTextures{};
    slotTextures[kMapBase] = Texture({{255, 0, 0, 255}, {0, 0, 255, 255}});  // red left half, blue right half
    TLevel& level = Load(scene, slotTextures);
    TSceneMaterial& water = level.scene.materials[0];
    ASSERT_EQ(water.scrollAxis, 'X');

    // The quad spans u = 0 .. 1 over 80 units: 10 units left of the centre is u = 0.375.
    const TVec2 sample = At(-10, 0);
    renderer_.DrawLevel(view_, level, false);
    EXPECT_EQ(PixelAt(sample), (TRgb{255, 0, 0}));
    water.scrollOffset = 0.5f;
    Clear();
    renderer_.DrawLevel(view_, level, false);
    EXPECT_EQ(PixelAt(sample), (TRgb{0, 0, 255}));

    GLfloat matrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    EXPECT_EQ(matrix[12], 0.0f) << "the texture matrix is put back";
}

TEST_F(WorldRendererTest, AnisotropyIsAppliedToTheBoundMaps) {
    if (!extensions_.hasAnisotropic) GTEST_SKIP() << "no anisotropic filtering";
    TScene scene;
    scene.materials.push_back(Material("floor", 0x01));
    scene.meshes.push_back(Quad("floor", 0, -40, -40, 40, 40, 0.0f));
    std::array<TTextureHandle, kMapSlotCount> slotTextures{};
    slotTextures[kMapBase] = Solid({255, 255, 255, 255});
    const TLevel& level = Load(scene, slotTextures);
    view_.anisotropic = true;
    view_.anisotropy = 2.0f;
    renderer_.DrawLevel(view_, level, false);
    glBindTexture(GL_TEXTURE_2D, slotTextures[kMapBase]);
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, 2.0f);
}

// Whatever a call draws, the next one (and the text and menus after them)
// starts from lighting, blending and texturing off, the depth test and depth
// writes on, and texture unit 0 selected.
TEST_F(WorldRendererTest, EveryCallLeavesTheStateItFound) {
    view_.multitexture = extensions_.hasMultitexture;
    view_.anisotropic = extensions_.hasAnisotropic;
    view_.anisotropy = 2.0f;
    TScene scene;
    scene.materials.push_back(Material("MOVY__1", 0x05));
    scene.materials.push_back(Material("chrome", 0x20));
    scene.materials.push_back(Material("MOVX__1 glass", 0x09));
    scene.meshes.push_back(Quad("two maps", 0, -40, -40, 0, 40, 0.0f));
    scene.meshes.push_back(Quad("reflection", 1, 0, -40, 40, 40, 0.0f));
    scene.meshes.push_back(Quad("glass", 2, -40, -40, 40, 40, -5.0f));
    scene.shapes.push_back(fixtures::Shape("DEATH", {fixtures::Spline({{0, 0, 0}, {1, 0, 1}})}));
    std::array<TTextureHandle, kMapSlotCount> slotTextures{};
    for (TTextureHandle& texture : slotTextures) texture = Solid({200, 200, 200, 200});
    TLevel& level = Load(scene, slotTextures);
    level.scene.materials[0].scrollOffset = 0.25f;
    level.scene.materials[2].scrollOffset = 0.25f;

    TSceneLight lamp;
    lamp.kind = TSceneLight::kPointKind;
    lamp.intensity = 1.0f;
    lamp.colour = {1.0f, 1.0f, 1.0f};
    lamp.attenuationEnd = 100.0f;
    TRope rope;
    rope.flying = true;
    rope.position = At(0, 10);
    ball_.rope = &rope;

    const std::pair<const char*, std::function<void()>> calls[] = {
        {"DrawBallAndRope", [&] { renderer_.DrawBallAndRope(view_, ball_, {TLightRef{0, 5.0f, &lamp}}, 1.0); }},
        {"DrawRope", [&] { renderer_.DrawRope(view_, {At(0, 0), At(5, 5), At(10, 0)}); }},
        {"DrawLevel", [&] { renderer_.DrawLevel(view_, level, true); }},
        {"DrawAimCursor", [&] { renderer_.DrawAimCursor(view_, 0.0f, 0.0f, slotTextures[0]); }},
        {"DrawGhost", [&] { renderer_.DrawGhost(view_, ball_, 1.0); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        auto expectIdentityTextureMatrix = [](const char* unit) {
            GLfloat matrix[16];
            glGetFloatv(GL_TEXTURE_MATRIX, matrix);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << unit << " element " << i;
        };
        expectIdentityTextureMatrix("unit 0");
        if (view_.multitexture) {
            GLint unit = 0, clientUnit = 0;
            glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
            glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &clientUnit);
            EXPECT_EQ(unit, GL_TEXTURE0_ARB);
            EXPECT_EQ(clientUnit, GL_TEXTURE0_ARB);
            glext::glActiveTextureARB(GL_TEXTURE1_ARB);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit 1";
            expectIdentityTextureMatrix("unit 1");
            glext::glActiveTextureARB(GL_TEXTURE0_ARB);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    ball_.rope = nullptr;
}

}  // namespace
