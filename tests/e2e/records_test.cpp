// A player's record in the real game: a finished run is kept in the records
// folder; the next time the game starts, the HUD shows the best time, the
// ghost swings where the record's replay puts it, and the Records screen
// lists the level and plays the run back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/record_path.h"
#include "tests/e2e/swing_campaign.h"
#include "tests/support/settings_text.h"
#include "tests/support/test_levels.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lit ball's colours over the black of the test level: neither the
// black nor the grey of the halo round it.
bool BallColoured(const uint8_t* p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 35;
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
    // The camera hardly moves, so that the record's ball moves over the
    // screen when it is watched.
    TGameSession game;
    WriteSwingCampaign(game);
    game.WriteFile("settings.ini", WithSetting(ReadText(game.File("settings.ini")), "max_speed", "0"));
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Down Down Return");  // the Records screen, fourth on the main menu
    ASSERT_TRUE(game.Screenshot(noRecordList));
    game.Keys("Escape Down Return");  // back, and New Game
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
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_NE(game.Output().find("vanto: new record for Levels/swing.DME"), std::string::npos) << game.Output();
    const TRecordPath record = RecordPath(game, game.File("Records/swing.replay"));
    const std::vector<TVec2>& path = record.inLevel;
    ASSERT_GT(path.size(), 10u);
    double widest = 0;
    for (const TVec2& place : path) widest = std::max(widest, std::fabs(place.x));
    ASSERT_GT(widest, 60.0) << "the recorded run did not swing";

    // The second game, from the same directory and its records.
    // Without gravity the player's ball stays at the start and the
    // camera on it, while the ghost plays its run with the physics it
    // was recorded with.
    game.WriteFile("settings.ini", WithSetting(ReadText(game.File("settings.ini")), "gravity", "0"));
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Down Down Return");
    TImage list;
    ASSERT_TRUE(game.Screenshot(list));
    // The level's line, in the lower part of the screen, tells its time.
    const int line = static_cast<int>(list.Height()) * 155 / 768;
    EXPECT_GT(BandDifference(list, noRecordList, line, line + 15), 0.3) << "the Records screen lists no time";

    // Return on the level's line plays the record back: its ball is seen
    // on its path at two moments at least, far apart. Once over, the
    // Records screen comes back.
    const TView view(list);
    const double ballPixels = 5.0 * view.pixelsPerUnit;
    game.Keys("Return");
    std::vector<TVec2> seenAt;
    std::string looked;
    bool over = false;
    for (int shot = 0; shot < 120 && !over; ++shot) {
        TImage picture;
        ASSERT_TRUE(game.Screenshot(picture));
        over = MeanDifference(picture, list) < 0.5;
        const TPathMatch match = BestOnPath(picture, record.onCamera, view, ballPixels, BallColoured);
        if (match.share > 0.8) {
            const bool elsewhere = std::all_of(seenAt.begin(), seenAt.end(), [&](const TVec2& seen) {
                return Distance(seen, match.place) * view.pixelsPerUnit > 3 * ballPixels;
            });
            if (elsewhere) seenAt.push_back(match.place);
        }
        if (shot % 5 == 4) looked += " " + std::to_string(match.share);
    }
    EXPECT_GE(seenAt.size(), 2u) << "the watched ball was not seen moving along its path; best shares:" << looked;
    EXPECT_TRUE(over) << "the run never ended";

    // Escape during the playback returns as well.
    game.Keys("Return");
    game.Keys("Escape");
    TImage backAgain;
    ASSERT_TRUE(game.Screenshot(backAgain));
    EXPECT_LT(MeanDifference(backAgain, list), 0.5) << "Escape does not lead back to the Records screen";

    game.Keys("Escape Down Return");  // back to the main menu, and New Game
    TImage hud;
    ASSERT_TRUE(game.Screenshot(hud));
    // The clock's lines are the same; the best time's line is not.
    EXPECT_LT(BandDifference(hud, noRecordHud, 40, 110), 0.5);
    EXPECT_GT(BandDifference(hud, noRecordHud, 111, 126), 0.3) << "no best time on the HUD";

    // The run starts: the ghost's ball appears on the path of the record.
    // The record hangs at the start for as long as its player took to aim
    // and shoot: pictures are taken until the ghost swings clear.
    game.Keys("Return");
    const TVec2 playerBall(view.cx, view.cy);
    TPathMatch ghost;
    looked.clear();
    for (int shot = 0; shot < 80 && ghost.share <= 0.8; ++shot) {
        TImage picture;
        ASSERT_TRUE(game.Screenshot(picture));
        ghost = BestOnPath(picture, path, view, ballPixels, GhostColoured, playerBall);
        if (shot % 10 == 9) {
            looked += " " + std::to_string(ghost.share) + " at (" + std::to_string(ghost.place.x) + ", " +
                      std::to_string(ghost.place.y) + ");";
        }
    }
    EXPECT_GT(ghost.share, 0.8) << "the ghost's best matches:" << looked << " the record's path reaches x " << widest
                                << " in " << path.size() << " ticks";
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}
