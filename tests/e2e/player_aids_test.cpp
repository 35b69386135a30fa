// What the shipped settings show a player beyond the world itself, seen in
// the real game's own screenshots and heard through SDL's disk audio driver:
// the ball on every level's start picture, the reticle's centre as the menu's
// click point, the death sound, the finished level's figures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "tests/e2e/game_session.h"
#include "tests/support/wav_file.h"

namespace {

struct TPixel {
    uint8_t r, g, b;
};

// (x, y) from the top-left; pictures are read as GL keeps them, bottom row first.
TPixel At(const TImage& picture, int x, int y) {
    const size_t channels = picture.BitsPerPixel() / 8;
    const size_t row = picture.Height() - 1 - static_cast<size_t>(y);
    const uint8_t* p = picture.Pixels() + (row * picture.Width() + x) * channels;
    return {p[0], p[1], p[2]};
}

// The ball at the centre of the picture: its orange shell, and round it the
// halo's dark ring and light ring, whatever the backdrop. Says what it
// missed, or nothing.
std::string BallProblem(const TImage& picture) {
    const int cx = static_cast<int>(picture.Width()) / 2;
    const int cy = static_cast<int>(picture.Height()) / 2;
    int shell = 0, dark = 0, light = 0;
    for (int y = cy - 14; y <= cy + 14; ++y) {
        for (int x = cx - 14; x <= cx + 14; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            const TPixel p = At(picture, x, y);
            if (r <= 5.0 && p.r > 150 && p.r > p.g + 30 && p.b < 120) ++shell;
            if (r >= 5.0 && r <= 9.0 && std::max({p.r, p.g, p.b}) < 60) ++dark;
            if (r >= 7.5 && r <= 11.5 && std::min({p.r, p.g, p.b}) > 190) ++light;
        }
    }
    std::string problem;
    if (shell < 10) problem += " shell " + std::to_string(shell);
    if (dark < 12) problem += " dark ring " + std::to_string(dark);
    if (light < 12) problem += " light ring " + std::to_string(light);
    return problem;
}

// Pixels of `colour` (each channel within 40) in the picture's top quarter,
// where the figures' heading stands: above the ball at the centre and the
// gold reticle the aids put over it at a start.
int CountInTopQuarter(const TImage& picture, TPixel colour) {
    int count = 0;
    for (uint32_t y = 0; y < picture.Height() / 4; ++y) {
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            const TPixel p = At(picture, static_cast<int>(x), static_cast<int>(y));
            if (std::abs(p.r - colour.r) < 40 && std::abs(p.g - colour.g) < 40 && std::abs(p.b - colour.b) < 40) {
                ++count;
            }
        }
    }
    return count;
}

struct TPlayerAids : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
};

// A level of its own making: a start, walls as `lines` (scene x, z).
void WriteLevel(const TGameSession& game, const std::string& name, TVec3f start,
                const std::vector<std::pair<std::string, std::vector<TVec3f>>>& lines,
                const std::vector<std::pair<std::string, std::pair<TVec3f, TVec3f>>>& ends = {}) {
    TScene scene;
    THelperRecord helper;
    helper.name = "VANTO";
    helper.shape = std::make_unique<Point>(start);
    helper.kindCode = helper.shape->KindCode();
    scene.helpers.push_back(std::move(helper));
    for (const auto& [endName, box] : ends) {
        THelperRecord end;
        end.name = endName;
        end.shape = std::make_unique<Box>(box.first, box.second);
        end.kindCode = end.shape->KindCode();
        scene.helpers.push_back(std::move(end));
    }
    for (const auto& [shapeName, points] : lines) {
        TSceneShape shape;
        shape.name = shapeName;
        TSceneSpline spline;
        spline.points.assign(points.begin(), points.end());
        shape.splines.push_back(spline);
        scene.shapes.push_back(std::move(shape));
    }
    ASSERT_TRUE(SaveScene(scene, game.File("Levels/" + name)));
}

}  // namespace

TEST_F(TPlayerAids, TheBallShowsAtEveryLevelsStartAndAfterARestart) {
    TPlaylist campaign;
    ASSERT_TRUE(campaign.Read(std::string(VANTO_GAME_DIR) + "/Levels/levels.m3u"));
    ASSERT_FALSE(campaign.entries.empty());
    for (size_t i = 0; i < campaign.entries.size(); ++i) {
        const TPlaylistEntry& level = campaign.entries[i];
        SCOPED_TRACE(level.path);
        TGameSession game;
        ASSERT_TRUE(WritePlaylist(game.File("Levels/levels.m3u"), {level}));
        ASSERT_TRUE(game.Start(kSilent)) << game.Output();
        game.Keys("Return");  // New Game: the level waits for its first key
        TImage start;
        ASSERT_TRUE(game.Screenshot(start));
        EXPECT_EQ(BallProblem(start), "");
        if (i == 0) {
            game.Keys("Return");  // the run starts
            game.Keys("d d d");
            game.Keys("F12");  // and is restarted
            TImage restarted;
            ASSERT_TRUE(game.Screenshot(restarted));
            EXPECT_EQ(BallProblem(restarted), "");
        }
        game.QuitFromLevel();
        EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    }
}

// The menu's cursor is a reticle: its drawn centre is the point a click
// picks. The cursor starts in the middle of the screen and is moved (mouse
// counts are virtual-screen units) onto the last button, Quit; the reticle
// drawn there, found from two pictures with the cursor at two places, has
// its centre where the cursor is. The click asks first; a click on Yes ends
// the game.
TEST_F(TPlayerAids, AClickPicksTheButtonUnderTheReticlesCentre) {
    TGameSession game;
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    ASSERT_TRUE(game.WaitForFrame());  // the menu is up and has the mouse
    // From (400, 300) to (400, 546): over Quit, the eighth button, rows 516 to 576.
    game.MoveMouse(0, 246);
    TImage first;
    ASSERT_TRUE(game.Screenshot(first));
    game.MoveMouse(50, 0);  // (450, 546): still over Quit
    TImage second;
    ASSERT_TRUE(game.Screenshot(second));
    ASSERT_EQ(first.Width(), second.Width());
    // The pixels that changed are the reticle at the two places; the left
    // ones are the first.
    const double scale = first.Width() / 800.0;
    const double split = (400 + 25) * scale;
    double sumX = 0, sumY = 0;
    int count = 0;
    for (uint32_t y = 0; y < first.Height(); ++y) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(split); ++x) {
            const TPixel a = At(first, static_cast<int>(x), static_cast<int>(y));
            const TPixel b = At(second, static_cast<int>(x), static_cast<int>(y));
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            sumX += x;
            sumY += y;
            ++count;
        }
    }
    ASSERT_GT(count, 20);
    EXPECT_NEAR(sumX / count, 400 * scale, 3.0);
    EXPECT_NEAR(sumY / count, 546 * first.Height() / 600.0, 3.0);
    game.MoveMouse(-50, 0);
    game.Click();
    ASSERT_TRUE(game.Running()) << "Quit did not ask first";
    game.MoveMouse(-60, -228);  // (340, 318): Yes
    game.Click();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// A level whose floor kills: the ball falls onto it as soon as the run
// starts. Every effect but the death sound is silent, so what reaches the
// audio device is the death sound.
TEST_F(TPlayerAids, ADeathIsHeard) {
    TGameSession game;
    WriteLevel(game, "deadly.DME", {0, 0, 0}, {{"DEATHFLOOR", {{-400, 0, -100}, {400, 0, -100}}}});
    game.WriteFile("Levels/levels.m3u", "#EXTM3U\r\n#EXTINF:0,deadly.DME\r\nLevels/deadly.DME\r\n");
    const std::string silence = SineWav(0.1, 440, 0.0);
    for (const char* effect : {"collision", "release", "attach", "shot", "finish"}) {
        game.WriteFile(std::string("Sounds/") + effect + ".wav", silence);
    }
    game.WriteFile("Sounds/death.wav", SineWav(0.5, 440, 0.5));
    game.WriteFile("Music/playlist.m3u", "#EXTM3U\r\n");
    const std::string mixed = game.File("mixed.raw");
    ASSERT_TRUE(game.Start({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mixed})) << game.Output();
    game.Keys("Return");  // New Game
    game.Keys("Return");  // the run: the ball falls and dies
    EXPECT_TRUE(TGameSession::WaitForSound(mixed));
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// The first level ends as soon as the run starts (the ball falls into the
// end zone under it); the second shows the first one's figures while it
// waits for its first key.
TEST_F(TPlayerAids, TheFinishedLevelsFiguresStandOverTheNextLevel) {
    TGameSession game;
    WriteLevel(game, "drop.DME", {0, 0, 0}, {}, {{"END", {{-100, 0, -300}, {100, 0, -200}}}});
    WriteLevel(game, "room.DME", {0, 0, 0}, {{"ceiling", {{-500, 0, 200}, {500, 0, 200}}}});
    game.WriteFile("Levels/levels.m3u",
                   "#EXTM3U\r\n#EXTINF:0,drop.DME\r\nLevels/drop.DME\r\n#EXTINF:0,room.DME\r\nLevels/room.DME\r\n");
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Return");  // New Game
    TImage waiting;
    ASSERT_TRUE(game.Screenshot(waiting));
    game.Keys("Return");  // the run: the ball drops into the end zone
    // The summary's gold heading appears once the next level waits.
    TImage summary;
    int gold = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         gold < 30 && std::chrono::steady_clock::now() < deadline;) {
        ASSERT_TRUE(game.Screenshot(summary));
        gold = CountInTopQuarter(summary, {255, 216, 76});
    }
    EXPECT_GE(gold, 30);
    EXPECT_LT(CountInTopQuarter(waiting, {255, 216, 76}), 30);
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}
