// The Windows build of the game (tools/build-windows.sh) under Wine on the
// test display, driven like the native one: it starts in its game directory,
// shows the main menu, starts level 1 on Enter, takes a screenshot through its
// own key and quits on Escape. Its first frame of the level is the native
// game's, within what two drivers' rounding can change. Its settings tool
// saves what the keyboard changed in it and nothing else. It races a run from
// a board on loopback and sends its own there, through the system's own
// HTTP (WinHTTP). Skipped where there is no Windows build or no Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/board_listing.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/swing_campaign.h"
#include "tests/support/board_process.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Mean difference per channel between two pictures of the same screen drawn
// by the two builds (their text and filtering differ a little), and of
// different screens.
constexpr double kSameScreenAcrossBuilds = 2.0;
constexpr double kOtherScreenAcrossBuilds = 10.0;

std::string WindowsGameUnavailable() {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) return unavailable;
    for (const char* program : {"vanto.exe", "vanto_config.exe"}) {
        if (!std::filesystem::exists(std::filesystem::path(VANTO_WINDOWS_GAME_DIR) / program)) {
            return "no Windows build in " VANTO_WINDOWS_GAME_DIR " (tools/build-windows.sh makes it)";
        }
    }
    if (std::system("command -v wine > /dev/null 2>&1") != 0) return "Wine is not installed";
    return {};
}

// Level 1's first frame, waiting for its first key, and the menu before it.
void PlayLevelOne(TGameSession& game, bool underWine, TImage& menu, TImage& level) {
    ASSERT_TRUE(underWine ? game.StartUnderWine(kSilent) : game.Start(kSilent)) << game.Output();
    ASSERT_TRUE(game.Screenshot(menu)) << game.Output();
    game.Keys("Return");
    ASSERT_TRUE(game.Screenshot(level)) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

}  // namespace

TEST(WindowsGame, StartsPlaysLevelOneAsTheNativeGameDoesAndQuits) {
    const std::string unavailable = WindowsGameUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;

    TGameSession native;
    TImage nativeMenu;
    TImage nativeLevel;
    PlayLevelOne(native, false, nativeMenu, nativeLevel);

    TGameSession windows{std::filesystem::path(VANTO_WINDOWS_GAME_DIR)};
    TImage menu;
    TImage level;
    PlayLevelOne(windows, true, menu, level);
    if (HasFatalFailure()) return;
    EXPECT_GT(MeanDifference(menu, level), kOtherScreenAcrossBuilds);
    EXPECT_LT(MeanDifference(nativeMenu, menu), kSameScreenAcrossBuilds);
    EXPECT_LT(MeanDifference(nativeLevel, level), kSameScreenAcrossBuilds);
}

TEST(WindowsGame, TheSettingsToolSavesOnlyTheValueItsKeysChanged) {
    const std::string unavailable = WindowsGameUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;

    TGameSession tool{std::filesystem::path(VANTO_WINDOWS_GAME_DIR)};
    const std::string before = TTempDir::ReadFile(tool.File("settings.ini"));
    const std::string levels = TTempDir::ReadFile(tool.File("Levels/levels.m3u"));
    ASSERT_NE(before.find("\r\nwidth=1024\r\nheight=768\r\n"), std::string::npos) << before;

    ASSERT_TRUE(tool.StartConfigToolUnderWine()) << tool.Output();
    // The focus starts on Save & Exit; two tabs on is the resolution list,
    // where Down picks the next resolution; Enter presses the default button.
    tool.Keys("Tab Tab Down Return");
    EXPECT_EQ(tool.WaitForExit(), 0) << tool.Output();

    // The next size of the list, which holds the display's own modes too:
    // only the two lines of the size differ.
    const std::string oldSize = "width=1024\r\nheight=768";
    const std::string saved = TTempDir::ReadFile(tool.File("settings.ini"));
    const size_t at = before.find(oldSize);
    const size_t end = saved.find("\r\n", saved.find("\r\nheight=", at) + 2);
    ASSERT_NE(end, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(0, at), before.substr(0, at));
    EXPECT_EQ(saved.substr(end), before.substr(at + oldSize.size()));
    EXPECT_NE(saved.substr(at, end - at), oldSize) << "the size did not change";
    EXPECT_EQ(TTempDir::ReadFile(tool.File("Levels/levels.m3u")), levels);
}

TEST(WindowsGame, RacesARunFromTheBoardAndSendsItsOwnRecordThere) {
    const std::string unavailable = WindowsGameUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;

    // Ann, on the native game, puts the first run of the swing on a board
    // that serves its levels.
    TTempDir dir;
    TGameSession ann;
    WriteSwingCampaign(ann);
    TBoardProcess board;
    ASSERT_TRUE(board.Start(VANTO_GAME_DIR "/vanto_board",
                            {"--data", dir.File("board"), "--no-campaign", "--levels", ann.File("Levels")},
                            dir.File("board.log")))
        << board.Printed() << dir.Read("board.log");
    NameBoard(ann, board.Address(), "Ann");
    ASSERT_TRUE(ann.Start(kSilent)) << ann.Output();
    PlaySwing(ann);
    ASSERT_TRUE(ann.WaitForOutput("vanto: board: swing.replay accepted, world #1")) << ann.Output();
    ann.QuitFromLevel();
    EXPECT_EQ(ann.WaitForExit(), 0) << ann.Output();

    // Bob, on the Windows game: the swing's world screen lists Ann's run;
    // raced, its ghost swings over the level.
    TGameSession bob{std::filesystem::path(VANTO_WINDOWS_GAME_DIR)};
    WriteSwingCampaign(bob);
    NameBoard(bob, board.Address(), "Bob");
    ASSERT_TRUE(bob.StartUnderWine(kSilent)) << bob.Output();
    bob.Keys("Down Down Down Return w");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: the world's best of swing.DME: 1 runs")) << bob.Output();
    bob.Keys("Return");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: The next attempt races Ann's run.")) << bob.Output();
    bob.Keys("Escape Escape Return");
    TImage before;
    ASSERT_TRUE(bob.Screenshot(before)) << bob.Output();
    const int background = GhostPixels(before);
    bob.Keys("Return");
    int seen = 0;
    for (int i = 0; i < 60 && seen <= background + 20; ++i) {
        TImage frame;
        ASSERT_TRUE(bob.Screenshot(frame)) << bob.Output();
        seen = GhostPixels(frame);
    }
    EXPECT_GT(seen, background + 20) << "no ghost over the swing";
    // He starts again, lets go at once and falls into the end zone, faster
    // than Ann: his record goes to the board, which lists it first.
    bob.Keys("F12 Return");
    bob.RightClick();
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: swing.replay accepted, world #1")) << bob.Output();
    bob.QuitFromLevel();
    EXPECT_EQ(bob.WaitForExit(), 0) << bob.Output();
    const std::string swing = LevelDigest(bob, "Levels/swing.DME");
    EXPECT_EQ(ListedPlayers(board, swing), (std::vector<std::string>{"Bob", "Ann"}));
    EXPECT_EQ(ListedReplay(board, swing, "Bob"), TTempDir::ReadFile(bob.File("Records/swing.replay")));
}
