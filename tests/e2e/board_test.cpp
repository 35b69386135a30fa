// The real game on a board of the world's times, started by the test on
// loopback: a new record goes to the board as soon as it is kept, its rank
// comes back, the token is kept for the player alone and never shown; a
// board that is not there is told once while the game plays on; and with no
// board named the game opens no connection at all.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/game_session.h"
#include "tests/e2e/swing_campaign.h"
#include "tests/support/board_process.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) { return TTempDir::ReadFile(path); }

// The swing played as a player plays it: the hook up and to the right, a
// swing, then let go to fall into the end zone; waits for the record file.
void PlaySwing(TGameSession& game) {
    game.Keys("Return");  // the run starts
    game.MoveMouse(100, 0);
    game.Click();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(game.WaitForFrame());
    game.RightClick();
    for (int i = 0; i < 200 && !fs::exists(game.File("Records/swing.replay")); ++i) game.WaitForFrame();
    ASSERT_TRUE(fs::exists(game.File("Records/swing.replay"))) << game.Output();
}

// The game's settings with the board's three keys.
void NameBoard(TGameSession& game, const std::string& board, const std::string& name) {
    std::string settings = ReadText(game.File("settings.ini"));
    settings = WithSetting(settings, "board", board);
    settings = WithSetting(settings, "name", name);
    game.WriteFile("settings.ini", settings);
}

// The process's TCP sockets: its descriptors that are sockets and that the
// system's TCP tables list.
int TcpSockets(pid_t pid) {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(ReadText(table));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10 && fields >> field; ++i) {
            }
            inodes.insert(field);
        }
    }
    int count = 0;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9))) ++count;
    }
    return count;
}

// The ghost's pixels anywhere in the picture.
int GhostPixels(const TImage& picture) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(picture.Height()); ++y) {
        for (int x = 0; x < static_cast<int>(picture.Width()); ++x) count += GhostColoured(PixelAt(picture, x, y)) ? 1 : 0;
    }
    return count;
}

struct TBoardEndToEnd : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
    // A board on loopback serving the levels of `game`.
    void StartBoard(const TGameSession& game) {
        ASSERT_TRUE(board.Start(VANTO_GAME_DIR "/vanto_board",
                                {"--data", dir.File("board"), "--no-campaign", "--levels", game.File("Levels")},
                                dir.File("board.log")))
            << board.Printed() << dir.Read("board.log");
    }
    // `name` plays the swing in `game` and quits once the board has taken the record.
    void SendTheSwing(TGameSession& game, const std::string& name) {
        NameBoard(game, board.Address(), name);
        ASSERT_TRUE(game.Start(kSilent)) << game.Output();
        PlaySwing(game);
        // The board answers while the next level waits for its first key.
        for (int i = 0; i < 300 && game.Output().find("world #1") == std::string::npos; ++i) game.WaitForFrame();
        game.QuitFromLevel();
        EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    }

    TTempDir dir;
    TBoardProcess board;
};

}  // namespace

TEST_F(TBoardEndToEnd, ANewRecordGoesToTheBoardAndItsWorldRankComesBack) {
    TGameSession game;
    WriteSwingCampaign(game);
    StartBoard(game);
    SendTheSwing(game, "Ann");
    EXPECT_NE(game.Output().find("vanto: board: joined as Ann"), std::string::npos) << game.Output();
    EXPECT_NE(game.Output().find("vanto: board: swing.replay accepted, world #1"), std::string::npos) << game.Output();

    // The board lists the run the game kept, proved by the board itself.
    httplib::Client client("127.0.0.1", board.Port());
    const auto levels = client.Get("/api/levels");
    ASSERT_TRUE(levels && levels->status == 200);
    std::string digest;
    const nlohmann::json served = nlohmann::json::parse(levels->body);
    for (const auto& level : served["levels"]) {
        if (level["name"] == "swing.DME") digest = level["sha256"];
    }
    ASSERT_EQ(digest.size(), 64u) << levels->body;
    const auto top = client.Get("/api/levels/" + digest + "/top");
    ASSERT_TRUE(top && top->status == 200);
    EXPECT_NE(top->body.find("\"player\":\"Ann\""), std::string::npos) << top->body;
    const auto replay = client.Get("/api/runs/1/replay");
    ASSERT_TRUE(replay && replay->status == 200);
    EXPECT_EQ(replay->body, ReadText(game.File("Records/swing.replay")));

    // The token: in a file only the player may read, never in what the game printed.
    const std::string tokens = ReadText(game.File("board_tokens.txt"));
    const size_t tab = tokens.rfind('\t');
    ASSERT_NE(tab, std::string::npos) << tokens;
    const std::string token = tokens.substr(tab + 1, 64);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(fs::status(game.File("board_tokens.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(game.Output().find(token), std::string::npos);
    EXPECT_EQ(dir.Read("board.log").find(token), std::string::npos);
    // The record is noted as sent, with its rank.
    EXPECT_NE(ReadText(game.File("Records/board_sent.txt")).find("\tswing.replay\t"), std::string::npos);
}

TEST_F(TBoardEndToEnd, AnotherPlayersRunIsSeenOnTheWorldScreenAndRacedAsTheGhost) {
    TGameSession ann;
    WriteSwingCampaign(ann);
    StartBoard(ann);
    SendTheSwing(ann, "Ann");
    ASSERT_NE(ann.Output().find("swing.replay accepted, world #1"), std::string::npos) << ann.Output();

    // Another player, with no record of the swing: the records screen, the
    // swing's world screen, Ann's run there.
    TGameSession bob;
    WriteSwingCampaign(bob);
    NameBoard(bob, board.Address(), "Bob");
    ASSERT_TRUE(bob.Start(kSilent)) << bob.Output();
    bob.Keys("Down Down Down Return");
    TImage records, world;
    ASSERT_TRUE(bob.Screenshot(records));
    bob.Keys("w");
    // The list shows once the board answers.
    const std::string listed = "vanto: board: the world's best of swing.DME: 1 runs";
    for (int i = 0; i < 300 && bob.Output().find(listed) == std::string::npos; ++i) bob.WaitForFrame();
    ASSERT_NE(bob.Output().find(listed), std::string::npos) << bob.Output();
    ASSERT_TRUE(bob.Screenshot(world));
    // Another list in the same frame: a small change, but a change.
    EXPECT_GT(MeanDifference(records, world), 0.05) << "the world screen did not show";
    // Enter on Ann's run: fetched, proved here, and made the ghost.
    bob.Keys("Return");
    for (int i = 0; i < 300 && bob.Output().find("races Ann's run") == std::string::npos; ++i) bob.WaitForFrame();
    ASSERT_NE(bob.Output().find("vanto: board: The next attempt races Ann's run."), std::string::npos) << bob.Output();
    // Back to the main menu, Continue: the swing, and its run starts.
    bob.Keys("Escape Escape Return");
    // Before the run starts no ghost is drawn (a few of the level's own
    // pixels may have its colours).
    TImage before;
    ASSERT_TRUE(bob.Screenshot(before));
    const int background = GhostPixels(before);
    bob.Keys("Return");
    int seen = 0;
    for (int i = 0; i < 30 && seen <= background + 20; ++i) {
        TImage frame;
        ASSERT_TRUE(bob.Screenshot(frame));
        seen = GhostPixels(frame);
    }
    EXPECT_GT(seen, background + 20) << "no ghost over the swing";
    bob.QuitFromLevel();
    EXPECT_EQ(bob.WaitForExit(), 0) << bob.Output();
}

TEST_F(TBoardEndToEnd, ABoardThatIsNotThereIsToldOnceAndTheGamePlaysOn) {
    TGameSession game;
    WriteSwingCampaign(game);
    // A port nothing listens on.
    NameBoard(game, "http://127.0.0.1:1", "Ann");
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    PlaySwing(game);
    for (int i = 0; i < 300 && game.Output().find("the board cannot be reached") == std::string::npos; ++i) {
        ASSERT_TRUE(game.WaitForFrame()) << game.Output();
    }
    // The next level plays.
    game.Keys("Return");
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(game.WaitForFrame()) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_NE(game.Output().find("vanto: board: joining: the board cannot be reached"), std::string::npos) << game.Output();
    // The record is the player's all the same.
    EXPECT_TRUE(fs::exists(game.File("Records/swing.replay")));
    EXPECT_FALSE(fs::exists(game.File("board_tokens.txt")));
}

TEST_F(TBoardEndToEnd, WithNoBoardNamedTheGameOpensNoConnection) {
    TGameSession game;
    WriteSwingCampaign(game);
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    PlaySwing(game);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(game.WaitForFrame());
    // Menus, a level, a new record: never a TCP socket.
    EXPECT_EQ(TcpSockets(game.Pid()), 0);
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_EQ(game.Output().find("vanto: board:"), std::string::npos) << game.Output();
}
