// A player's record in the real game: a finished run is kept in the records
// folder; the next time the game starts, the HUD shows the best time, the
// ghost swings where the record's replay puts it, and the Records screen
// lists the level and plays the run back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "sim/replay_file.h"
#include "sim/replay_player.h"
#include "tests/e2e/game_session.h"
#include "tests/support/test_levels.h"

namespace {

namespace fs = std::filesystem;

// The swing: a ceiling to hook, and far below a floor of end zone.
test_levels::TLevelSpec Swing() {
    test_levels::TLevelSpec spec;
    spec.starts = {{"VANTO", {0, 0}}};
    spec.lines = {{"ceiling", {{-600, 150}, {600, 150}}}};
    spec.endBoxes = {{"END", {{-3000, -700}, {3000, -600}}}};
    return spec;
}

void WriteCampaign(const TGameSession& game) {
    ASSERT_TRUE(SaveScene(test_levels::BuildScene(Swing()), game.File("Levels/swing.DME")));
    // A second level, so that finishing the first does not end the campaign.
    ASSERT_TRUE(SaveScene(test_levels::BuildScene(test_levels::Room("VANTO", {0, 0})), game.File("Levels/room.DME")));
    TPlaylistEntry swing, room;
    swing.title = "swing.DME";
    swing.path = "Levels/swing.DME";
    room.title = "room.DME";
    room.path = "Levels/room.DME";
    ASSERT_TRUE(WritePlaylist(game.File("Levels/levels.m3u"), {swing, room}));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// (x, y) from the top-left; pictures are read as GL keeps them, bottom row first.
const uint8_t* At(const TImage& picture, int x, int y) {
    const size_t channels = picture.BitsPerPixel() / 8;
    const size_t row = picture.Height() - 1 - static_cast<size_t>(y);
    return picture.Pixels() + (row * picture.Width() + static_cast<size_t>(x)) * channels;
}

// The mean difference of all channels within rows [y0, y1) of two pictures.
double BandDifference(const TImage& a, const TImage& b, int y0, int y1) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 255.0;
    double sum = 0;
    size_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < static_cast<int>(a.Width()); ++x) {
            const uint8_t* p = At(a, x, y);
            const uint8_t* q = At(b, x, y);
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
            count += 3;
        }
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

// The ghost is one flat cold colour, blended over the black of this level:
// blue over green over red, and nothing of the warm ball or its halo.
bool GhostColoured(const uint8_t* p) {
    return p[2] > 90 && p[2] < 200 && p[1] > 70 && p[2] > p[1] + 5 && p[1] > p[0] + 30 && p[0] < 110;
}

// Where the record's replay puts the ghost's ball after each tick of its run.
std::vector<TVec2> GhostPath(const TGameSession& game, const std::string& recordFile) {
    TReplay replay;
    std::string problem;
    EXPECT_TRUE(ReadReplayFile(recordFile, replay, problem)) << problem;
    // The replay finds its level as the game does, from the game directory.
    const fs::path before = fs::current_path();
    fs::current_path(game.Dir());
    std::vector<TVec2> path;
    {
        TReplayPlayer player(replay);
        if (player.Start()) {
            player.Game().SetTickObserver([&](int64_t) { path.push_back(player.Game().ball.position); });
            player.PlayToEnd();
        }
        EXPECT_EQ(player.Problem(), "");
    }
    fs::current_path(before);
    return path;
}

struct TRecordsEndToEnd : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
};

}  // namespace

TEST_F(TRecordsEndToEnd, AFinishedRunIsKeptShownRacedAndPlayedBack) {
    TImage noRecordHud, noRecordList;
    // The first game: no record yet; the swing is played and finished.
    TGameSession game;
    WriteCampaign(game);
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Return");  // the Records screen, second on the main menu
    ASSERT_TRUE(game.Screenshot(noRecordList));
    game.Keys("Escape Return");  // back, and New Game
    ASSERT_TRUE(game.Screenshot(noRecordHud));
    // The run: the hook up and to the right, a long swing under it (the
    // ghost is on screen for as many frames when raced), then let go
    // to fall into the end zone.
    game.Keys("Return");  // the run starts
    game.MoveMouse(100, 0);
    game.Click();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(game.WaitForFrame());
    game.RightClick();
    // The next level waits for its first key: the record is written by then.
    for (int i = 0; i < 200 && !fs::exists(game.File("Records/swing.replay")); ++i) game.WaitForFrame();
    ASSERT_TRUE(fs::exists(game.File("Records/swing.replay"))) << game.Output();
    game.Keys("Escape Escape");
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_NE(game.Output().find("vanto: new record for Levels/swing.DME"), std::string::npos) << game.Output();
    const std::vector<TVec2> ghostPath = GhostPath(game, game.File("Records/swing.replay"));
    ASSERT_GT(ghostPath.size(), 10u);
    double widest = 0;
    for (const TVec2& place : ghostPath) widest = std::max(widest, std::fabs(place.x));
    ASSERT_GT(widest, 60.0) << "the recorded run did not swing";

    // The second game, from the same directory and its records.
    // Without gravity the player's ball stays at the start and the
    // camera on it, while the ghost plays its run with the physics it
    // was recorded with.
    std::string settings = ReadText(game.File("settings.ini"));
    const size_t gravity = settings.find("gravity=");
    ASSERT_NE(gravity, std::string::npos);
    settings.replace(gravity, settings.find('\r', gravity) - gravity, "gravity=0");
    game.WriteFile("settings.ini", settings);

    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Return");
    TImage list;
    ASSERT_TRUE(game.Screenshot(list));
    // The level's line, in the lower part of the screen, tells its time.
    const int line = static_cast<int>(list.Height()) * 155 / 768;
    EXPECT_GT(BandDifference(list, noRecordList, line, line + 15), 0.3) << "the Records screen lists no time";

    // Return on the level's line plays the record back; Escape returns.
    game.Keys("Return");
    TImage watching;
    ASSERT_TRUE(game.Screenshot(watching));
    EXPECT_GT(MeanDifference(watching, list), 1.0) << "the run is not shown";
    game.Keys("Escape");
    TImage backAgain;
    ASSERT_TRUE(game.Screenshot(backAgain));
    EXPECT_LT(MeanDifference(backAgain, list), 0.5) << "Escape does not lead back to the Records screen";

    game.Keys("Escape Return");  // back to the main menu, and New Game
    TImage hud;
    ASSERT_TRUE(game.Screenshot(hud));
    // The clock's lines are the same; the best time's line is not.
    EXPECT_LT(BandDifference(hud, noRecordHud, 40, 110), 0.5);
    EXPECT_GT(BandDifference(hud, noRecordHud, 111, 126), 0.3) << "no best time on the HUD";

    // The run starts: the ghost's ball appears on the path of the record.
    game.Keys("Return");
    const double pixelsPerUnit = (hud.Height() / 2.0) / (800.0 * std::tan(22.5 * M_PI / 180.0));
    const double cx = hud.Width() / 2.0, cy = hud.Height() / 2.0;
    const double ballPixels = 5.0 * pixelsPerUnit;
    bool seen = false;
    std::string looked;
    // The record hangs at the start for as long as its player took to
    // aim and shoot: pictures are taken until the ghost swings clear.
    for (int shot = 0; shot < 80 && !seen; ++shot) {
        TImage picture;
        ASSERT_TRUE(game.Screenshot(picture));
        // The best match of the ghost's ball on its path: the share of
        // ghost-coloured pixels in the disc of each place it passes.
        double bestShare = 0;
        TVec2 bestPlace;
        for (const TVec2& place : ghostPath) {
            const double px = cx + place.x * pixelsPerUnit, py = cy - place.y * pixelsPerUnit;
            // Clear of the player's ball, and on the picture.
            if (std::hypot(px - cx, py - cy) < 3 * ballPixels) continue;
            if (px < ballPixels || py < ballPixels || px > picture.Width() - ballPixels ||
                py > picture.Height() - ballPixels) {
                continue;
            }
            int inside = 0, ghostly = 0;
            const int r = static_cast<int>(ballPixels - 1.0);
            for (int y = -r; y <= r; ++y) {
                for (int x = -r; x <= r; ++x) {
                    if (x * x + y * y > r * r) continue;
                    ++inside;
                    if (GhostColoured(At(picture, static_cast<int>(px) + x, static_cast<int>(py) + y))) ++ghostly;
                }
            }
            const double share = static_cast<double>(ghostly) / inside;
            if (share > bestShare) {
                bestShare = share;
                bestPlace = place;
            }
        }
        seen = bestShare > 0.8;
        if (shot % 10 == 9) {
            int anywhere = 0;
            for (int y = 0; y < static_cast<int>(picture.Height()); ++y) {
                for (int x = 0; x < static_cast<int>(picture.Width()); ++x) {
                    anywhere += GhostColoured(At(picture, x, y));
                }
            }
            looked += " " + std::to_string(bestShare) + " at (" + std::to_string(bestPlace.x) + ", " +
                      std::to_string(bestPlace.y) + ") of " + std::to_string(anywhere) + " ghostly pixels;";
        }
    }
    EXPECT_TRUE(seen) << "the ghost's best matches:" << looked << " the record's path reaches x " << widest
                      << " in " << ghostPath.size() << " ticks";
    game.Keys("Escape Escape");
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}
