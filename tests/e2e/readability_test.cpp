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
//
// Deadly outlines must stand out from the walls and the backdrop around them
// as a player who cannot tell red from green sees them: the first frames are
// seen through a deuteranopia and a protanopia simulation, and along each
// deadly edge, within every stretch of a stripe pair's length, some pixel of
// the edge must differ from each side of it by a luminance contrast ratio of
// 3 (the WCAG's least for what is not text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/level.h"
#include "base/marker_targets.h"
#include "tests/support/contrast.h"
#include "tests/e2e/game_session.h"
#include "tests/support/settings_text.h"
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
    // The outlines of deadly shapes, open or closed (closed ones end where they began).
    std::vector<std::vector<TVec2>> deadly;
    TVec2 start;
};

TLevelOutlines ReadOutlines(const std::string& file) {
    TLevelOutlines outlines;
    TLevel level;
    EXPECT_EQ(level.Load(file), kSceneLoaded) << file;
    for (const TSceneShape& shape : level.scene.shapes) {
        for (const TSceneSpline& spline : shape.splines) {
            std::vector<TVec2> polygon;
            for (size_t i = 0; i < spline.points.size(); ++i) {
                polygon.emplace_back(spline.points[i].x, spline.points[i].z);
            }
            if (shape.IsDeadly() && !polygon.empty()) {
                outlines.deadly.push_back(polygon);
                if (spline.closed) outlines.deadly.back().push_back(polygon.front());
            }
            if (spline.closed) outlines.closed.push_back(std::move(polygon));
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

// The camera's distance from the plane of play, as the shipped settings
// have it.
constexpr double kShippedCameraDistance = 800.0;

// A level's first frame: where its plane of play shows (the camera
// `distance` units from it, on the start), and the places nothing but the
// level shows.
struct TFirstFrame {
    TFirstFrame(const TImage& picture, const TLevelOutlines& level, double distance = kShippedCameraDistance)
        : width(picture.Width()),
          height(picture.Height()),
          pixelsPerUnit((height / 2.0) / (distance * std::tan(22.5 * M_PI / 180.0))),
          start(level.start) {}
    TVec2 ToScreen(const TVec2& p) const {
        return TVec2(width / 2 + (p.x - start.x) * pixelsPerUnit, height / 2 - (p.y - start.y) * pixelsPerUnit);
    }
    // Clear of the HUD, the ball and its rope, the prompt and the hints.
    bool Clear(const TVec2& s) const {
        if (s.x < 6 || s.y < 6 || s.x > width - 6 || s.y > height - 6) return false;
        if (s.x < 280 && s.y < 140) return false;
        if (std::fabs(s.x - width / 2) < 60 && s.y < height / 2 + 40) return false;
        if (std::fabs(s.y - (height / 2 + 80)) < 25) return false;
        if (std::fabs(s.y - (height * 4 / 5 + 10)) < 30) return false;
        return true;
    }
    double width, height, pixelsPerUnit;
    TVec2 start;
};

// The median contrast between the walls and the backdrop along the level's
// outlines in `picture`, and how many places it was taken at.
double WallContrast(const TImage& picture, const TLevelOutlines& level, int& samples) {
    const TFirstFrame frame(picture, level);
    const double pixelsPerUnit = frame.pixelsPerUnit;
    const auto toScreen = [&](const TVec2& p) { return frame.ToScreen(p); };
    const auto clear = [&](const TVec2& p) { return frame.Clear(p); };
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

// A deadly edge as `vision` sees it over the first frames of a level: how
// many stretches of a stripe pair's length (48 pixels) lie clear on the
// screen, and how many of them are told apart from the level round them:
// in the first frame some pixel of the edge differs from each side of it
// (14 pixels away) by at least kLeastDangerContrast, and over the frames
// some pixel of it changes by as much (the edge moves; walls stand still).
struct TDangerFigure {
    int stretches = 0;
    int toldApart = 0;
    double Share() const { return stretches ? double(toldApart) / stretches : 1.0; }
};

constexpr double kLeastDangerContrast = 3.0;

TDangerFigure DangerContrast(const std::vector<const TImage*>& frames, const TLevelOutlines& level,
                             contrast::TVision vision, double cameraDistance) {
    constexpr double kStepPixels = 3.0, kStretchPixels = 48.0, kSidePixels = 14.0;
    const TImage& first = *frames.front();
    const TFirstFrame frame(first, level, cameraDistance);
    TDangerFigure figure;
    for (const std::vector<TVec2>& edge : level.deadly) {
        // Along the whole edge in screen pixels; a stretch counts once it
        // has a stripe pair's length clear of everything but the level.
        double run = 0.0;
        bool againstA = false, againstB = false, moves = false;
        const auto restart = [&] {
            run = 0.0;
            againstA = againstB = moves = false;
        };
        for (size_t i = 0; i + 1 < edge.size(); ++i) {
            const TVec2 a = frame.ToScreen(edge[i]), b = frame.ToScreen(edge[i + 1]);
            const double length = Distance(a, b);
            if (length < 1.0) continue;
            const TVec2 along = (b - a) / length, across(-along.y, along.x);
            for (double t = 0.0; t < length; t += kStepPixels) {
                const TVec2 p = a + along * t, sideA = p + across * kSidePixels, sideB = p - across * kSidePixels;
                if (!frame.Clear(p) || !frame.Clear(sideA) || !frame.Clear(sideB)) {
                    restart();
                    continue;
                }
                const auto at = [&](const TImage& picture, const TVec2& q, int half) {
                    return contrast::SquareLuminance(picture, static_cast<int>(std::lround(q.x)),
                                                     static_cast<int>(std::lround(q.y)), half, vision);
                };
                const double onEdge = at(first, p, 1);
                againstA = againstA || contrast::ContrastRatio(onEdge, at(first, sideA, 2)) >= kLeastDangerContrast;
                againstB = againstB || contrast::ContrastRatio(onEdge, at(first, sideB, 2)) >= kLeastDangerContrast;
                for (size_t k = 1; k < frames.size() && !moves; ++k) {
                    moves = contrast::ContrastRatio(onEdge, at(*frames[k], p, 1)) >= kLeastDangerContrast;
                }
                run += kStepPixels;
                if (run >= kStretchPixels) {
                    ++figure.stretches;
                    if (againstA && againstB && moves) ++figure.toldApart;
                    restart();
                }
            }
        }
    }
    return figure;
}

// The level's first frames as `vision` sees them: more are taken, up to a
// second's worth, until its deadly edges have shown their motion.
TDangerFigure WatchDanger(TGameSession& game, const TImage& first, const TLevelOutlines& outlines,
                          contrast::TVision vision, double cameraDistance, double leastShare) {
    std::vector<std::unique_ptr<TImage>> later;
    std::vector<const TImage*> frames{&first};
    TDangerFigure figure = DangerContrast(frames, outlines, vision, cameraDistance);
    for (int shot = 0; shot < 30 && figure.Share() < leastShare; ++shot) {
        later.push_back(std::make_unique<TImage>());
        if (!game.Screenshot(*later.back())) break;
        frames.push_back(later.back().get());
        figure = DangerContrast(frames, outlines, vision, cameraDistance);
    }
    return figure;
}

// The campaign's levels, each chosen in turn from the level choice, and its
// first frame (the camera `cameraDistance` from the plane of play) with its
// outlines given to `visit`; only level `onlyLevel` when one is given.
void ForEachLevelStart(TGameSession& game, const std::function<void(const std::string& name, const TImage& frame,
                                                                       const TLevelOutlines& outlines)>& visit,
                       size_t onlyLevel = SIZE_MAX, double cameraDistance = kShippedCameraDistance) {
    // Every level may be chosen.
    std::string settings = WithSetting(TTempDir::ReadFile(game.File("settings.ini")), "open_all", "1");
    settings = WithSetting(settings, "z", std::to_string(-cameraDistance));
    game.WriteFile("settings.ini", settings);
    TPlaylist levels;
    ASSERT_TRUE(levels.Read(game.File("Levels/levels.m3u")));
    ASSERT_EQ(levels.Count(), 13u);

    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    // The level choice opens on the furthest level reached (a level started
    // counts): the first one, then the one started before.
    size_t opensOn = 0;
    for (size_t index = 0; index < levels.Count(); ++index) {
        if (onlyLevel != SIZE_MAX && index != onlyLevel) continue;
        const std::string name = levels.entries[index].title;
        std::string keys = "Down Down Return";
        for (size_t down = opensOn; down < index; ++down) keys += " Down";
        game.Keys(keys + " Return");
        opensOn = index;
        TImage frame;
        ASSERT_TRUE(game.Screenshot(frame)) << name;
        visit(name, frame, ReadOutlines(game.File(ToNativePath(levels.entries[index].path))));
        game.Keys("Escape Up Return");  // back to the main menu
    }
    game.QuitFromMainMenu();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

}  // namespace

TEST(Readability, WallsStandOutFromTheBackdropOnEveryLevel) {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    TGameSession game;
    std::string figures;
    ForEachLevelStart(game, [&](const std::string& name, const TImage& frame, const TLevelOutlines& outlines) {
        int samples = 0;
        const double contrast = WallContrast(frame, outlines, samples);
        figures += " " + name + " " + std::to_string(contrast) + " (" + std::to_string(samples) + ");";
        EXPECT_GE(samples, 8) << name << ": too few walls on its first frame to measure";
        EXPECT_GE(contrast, kLeastWallContrast) << name << ": its walls melt into the backdrop";
    });
    std::printf("wall contrast:%s\n", figures.c_str());
}

// Every level's deadly outlines on its first frames, with the shipped
// settings (the stripes on) but the camera further back, where it shows
// them on every level; and the thorns of level 10 in the level's own look,
// which stands still: nothing tells a player who cannot tell red from green
// that they differ from the walls but the texture.
TEST(Readability, DeadlyEdgesStandOutWithoutTellingRedFromGreen) {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    static constexpr double kLeastShare = 0.9;
    static constexpr double kFarBack = 2000.0;
    std::string figures;
    int measured = 0;
    {
        TGameSession game;
        ForEachLevelStart(
            game,
            [&](const std::string& name, const TImage& frame, const TLevelOutlines& outlines) {
                if (outlines.deadly.empty()) return;
                for (const auto vision : {contrast::TVision::kDeuteranopia, contrast::TVision::kProtanopia}) {
                    const TDangerFigure figure = WatchDanger(game, frame, outlines, vision, kFarBack, kLeastShare);
                    const char* seen = vision == contrast::TVision::kDeuteranopia ? "deuteranopia" : "protanopia";
                    figures += " " + name + " " + seen + " " + std::to_string(figure.toldApart) + "/" +
                               std::to_string(figure.stretches) + ";";
                    if (figure.stretches > 0) ++measured;
                    EXPECT_GE(figure.Share(), kLeastShare)
                        << name << " (" << seen << "): its deadly edges melt into the level";
                }
            },
            SIZE_MAX, kFarBack);
    }
    std::printf("danger told apart:%s\n", figures.c_str());
    EXPECT_GE(measured, 2 * 8) << "too few deadly edges on the levels' first frames to measure";

    // The level's own look: the thorns' texture, without the glow or the stripes.
    TGameSession plain;
    const std::string shipped = TTempDir::ReadFile(plain.File("settings.ini"));
    plain.WriteFile("settings.ini", WithSetting(WithSetting(shipped, "danger_pattern", "0"), "feedback", "0"));
    TDangerFigure without;
    ForEachLevelStart(
        plain,
        [&](const std::string&, const TImage& frame, const TLevelOutlines& outlines) {
            without = WatchDanger(plain, frame, outlines, contrast::TVision::kDeuteranopia, kFarBack, kLeastShare);
        },
        9, kFarBack);
    ASSERT_GT(without.stretches, 0);
    EXPECT_LT(without.Share(), kLeastShare) << "the measure cannot tell the stripes from the texture alone";
}
