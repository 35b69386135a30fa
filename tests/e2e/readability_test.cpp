// What a player tells apart at a glance, measured on the real game's first
// frame of each campaign level: the solid walls against the backdrop behind
// them. Along every outline on the screen, the wall's face inside it is
// compared with the backdrop a little outside
// it, as a contrast ratio of their luminances (the WCAG's (L1 + 0.05) /
// (L2 + 0.05)); a level's figure is the median of its samples. Walls stand
// out of the plane towards the viewer, so their front faces look larger than
// their outlines, grown away from the middle of the view: on an outline
// facing the middle the wall's side face lies over it, on one facing away
// the front face reaches beyond it. So the wall is taken well inside (past
// any side face), and the backdrop just outside an outline facing the middle
// or, facing away, past what a front face reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/level.h"
#include "base/marker_targets.h"
#include "tests/support/contrast.h"
#include "tests/e2e/game_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Walls must stand out from the backdrop by at least this ratio on every
// level: about the step between a mid grey and a dark one, which the eye
// takes in without looking for it.
constexpr double kLeastWallContrast = 1.6;

// A level's outlines in the plane of play, and where its ball starts (the
// camera is on it in the first frame).
struct TLevelOutlines {
    std::vector<std::vector<TVec2>> closed;
    TVec2 start;
};

TLevelOutlines ReadOutlines(const std::string& file) {
    TLevelOutlines outlines;
    TLevel level;
    EXPECT_EQ(level.Load(file), kSceneLoaded) << file;
    for (const TSceneShape& shape : level.scene.shapes) {
        for (const TSceneSpline& spline : shape.splines) {
            if (!spline.closed) continue;
            std::vector<TVec2> polygon;
            for (size_t i = 0; i < spline.points.size(); ++i) {
                polygon.emplace_back(spline.points[i].x, spline.points[i].z);
            }
            outlines.closed.push_back(std::move(polygon));
        }
    }
    // The level's own start, where a level chosen from the list begins; the
    // markers' fields and sounds are not wanted here.
    struct TIgnored final : IForceFieldTarget, IZoneSoundTarget {
        void AddField(const std::string&, const TVec2f&, uint8_t, float, float, int32_t) override {}
        void AddZoneSound(int32_t, int32_t) override {}
    } ignored;
    level.PlaceMarkers(TPhysicsSettings(), ignored, ignored);
    outlines.start = level.GetStartPosition();
    return outlines;
}

bool Inside(const std::vector<std::vector<TVec2>>& polygons, const TVec2& p) {
    for (const std::vector<TVec2>& polygon : polygons) {
        bool inside = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const TVec2& a = polygon[i];
            const TVec2& b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

// The median contrast between the walls and the backdrop along the level's
// outlines in `picture`, and how many places it was taken at.
double WallContrast(const TImage& picture, const TLevelOutlines& level, int& samples) {
    const double width = picture.Width(), height = picture.Height();
    const double pixelsPerUnit = (height / 2.0) / (800.0 * std::tan(22.5 * M_PI / 180.0));
    const auto toScreen = [&](const TVec2& p) {
        return TVec2(width / 2 + (p.x - level.start.x) * pixelsPerUnit, height / 2 - (p.y - level.start.y) * pixelsPerUnit);
    };
    // Clear of the HUD, the ball and its rope, the prompt and the hints.
    const auto clear = [&](const TVec2& s) {
        if (s.x < 6 || s.y < 6 || s.x > width - 6 || s.y > height - 6) return false;
        if (s.x < 280 && s.y < 140) return false;
        if (std::fabs(s.x - width / 2) < 60 && s.y < height / 2 + 40) return false;
        if (std::fabs(s.y - (height / 2 + 80)) < 25) return false;
        if (std::fabs(s.y - (height * 4 / 5 + 10)) < 30) return false;
        return true;
    };
    // Pixels from the outline; a front face reaches out by up to this share
    // of its distance from the middle (a block 200 units deep).
    constexpr double kWallDepth = 36.0, kBackdropDistance = 16.0, kFrontFaceGrowth = 0.15;
    std::vector<double> contrasts;
    for (const std::vector<TVec2>& polygon : level.closed) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            const TVec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            const double length = Distance(a, b);
            if (length < 1.0) continue;
            const TVec2 along = (b - a) / length;
            for (double t = 6.0; t < length - 6.0; t += 12.0) {
                const TVec2 p = a + along * t;
                TVec2 out(-along.y, along.x);
                if (Inside(level.closed, p + out * 2.0)) out = out * -1.0;
                const bool facesMiddle = out.Dot(level.start - p) > 0.0;
                const double fromMiddle = Distance(p, level.start) * pixelsPerUnit;
                const double backdropDistance = kBackdropDistance + (facesMiddle ? 0.0 : kFrontFaceGrowth * fromMiddle);
                const TVec2 wall = p - out * (kWallDepth / pixelsPerUnit);
                const TVec2 backdrop = p + out * (backdropDistance / pixelsPerUnit);
                if (!Inside(level.closed, wall) || Inside(level.closed, backdrop)) continue;
                const TVec2 ws = toScreen(wall), bs = toScreen(backdrop);
                if (!clear(ws) || !clear(bs)) continue;
                contrasts.push_back(contrast::ContrastRatio(
                    contrast::SquareLuminance(picture, static_cast<int>(ws.x), static_cast<int>(ws.y)),
                    contrast::SquareLuminance(picture, static_cast<int>(bs.x), static_cast<int>(bs.y))));
            }
        }
    }
    samples = static_cast<int>(contrasts.size());
    if (contrasts.empty()) return 0.0;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    return contrasts[contrasts.size() / 2];
}

}  // namespace

TEST(Readability, WallsStandOutFromTheBackdropOnEveryLevel) {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    TGameSession game;
    // Every level may be chosen.
    std::string settings = TTempDir::ReadFile(game.File("settings.ini"));
    const size_t openAll = settings.find("open_all=0");
    ASSERT_NE(openAll, std::string::npos);
    settings[openAll + 9] = '1';
    game.WriteFile("settings.ini", settings);
    TPlaylist levels;
    ASSERT_TRUE(levels.Read(game.File("Levels/levels.m3u")));
    ASSERT_EQ(levels.Count(), 13u);

    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    std::string figures;
    for (size_t index = 0; index < levels.Count(); ++index) {
        const std::string name = levels.entries[index].title;
        // The level choice opens on the furthest level reached, the one before.
        game.Keys(index == 0 ? "Down Down Return Return" : "Down Down Return Down Return");
        TImage frame;
        ASSERT_TRUE(game.Screenshot(frame)) << name;
        const TLevelOutlines outlines = ReadOutlines(game.File(ToNativePath(levels.entries[index].path)));
        int samples = 0;
        const double contrast = WallContrast(frame, outlines, samples);
        figures += " " + name + " " + std::to_string(contrast) + " (" + std::to_string(samples) + ");";
        EXPECT_GE(samples, 8) << name << ": too few walls on its first frame to measure";
        EXPECT_GE(contrast, kLeastWallContrast) << name << ": its walls melt into the backdrop";
        game.Keys("Escape Up Return");  // back to the main menu
    }
    std::printf("wall contrast:%s\n", figures.c_str());
    game.QuitFromMainMenu();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}
