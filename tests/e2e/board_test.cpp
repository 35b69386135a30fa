// The real game on a board of the world's times, started by the test on
// loopback: a new record goes to the board as soon as it is kept, its rank
// comes back, the token is kept for the player alone and never shown; two
// players race each other's runs and see their places change; a board that
// is not there, or goes away mid-game, is told once while the game plays
// on; a board that answers nonsense, too much or another level's run gives
// no ghost; and with no board named the game opens no connection at all.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/board_listing.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/record_path.h"
#include "tests/e2e/swing_campaign.h"
#include "tests/support/board_process.h"
#include "tests/support/fake_board.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) { return TTempDir::ReadFile(path); }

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

// The light cyan of a raced run's name over its ghost: neither the white of
// the HUD's text nor the ghost's own blue.
bool NameColoured(const uint8_t* p) { return p[0] > 130 && p[0] < 215 && p[1] > 215 && p[2] > 215; }

// How different two pictures look within the box [x0, x1) x [y0, y1):
// the mean absolute difference of the colour channels, 0 to 255.
double BoxDifference(const TImage& a, const TImage& b, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int channels = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c, ++channels) sum += std::abs(PixelAt(a, x, y)[c] - PixelAt(b, x, y)[c]);
        }
    }
    return channels ? sum / channels : 0.0;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A record file's run: its ticks, as the game proved them.
int64_t RunTicks(const std::string& recordFile) {
    TReplay replay;
    std::string problem;
    EXPECT_TRUE(ReadReplayFile(recordFile, replay, problem)) << problem;
    return replay.result.runTicks;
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
    // `name` plays the swing in `game`; the board has taken the record and
    // the next level waits for its first key when it returns.
    void SendTheSwing(TGameSession& game, const std::string& name) {
        NameBoard(game, board.Address(), name);
        ASSERT_TRUE(game.Start(kSilent)) << game.Output();
        PlaySwing(game);
        ASSERT_TRUE(game.WaitForOutput("vanto: board: swing.replay accepted, world #")) << game.Output();
    }

    TTempDir dir;
    TBoardProcess board;
};

// The name of a raced run ("Ann") takes more pixels than this over its
// ghost, where there are none without it.
constexpr int kNamePixels = 20;

}  // namespace

TEST_F(TBoardEndToEnd, ANewRecordGoesToTheBoardAndItsWorldRankComesBack) {
    TGameSession game;
    WriteSwingCampaign(game);
    StartBoard(game);
    SendTheSwing(game, "Ann");
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_NE(game.Output().find("vanto: board: joined as Ann"), std::string::npos) << game.Output();
    EXPECT_NE(game.Output().find("vanto: board: swing.replay accepted, world #1"), std::string::npos) << game.Output();

    // The board lists the run the game kept, proved by the board itself.
    const std::string swing = LevelDigest(game, "Levels/swing.DME");
    EXPECT_EQ(ListedPlayers(board, swing), std::vector<std::string>{"Ann"});
    EXPECT_EQ(ListedReplay(board, swing, "Ann"), ReadText(game.File("Records/swing.replay")));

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

TEST_F(TBoardEndToEnd, TwoPlayersRaceEachOthersRunsAndSeeTheirPlaces) {
    // Ann's record is the first on the board; her records screen says so.
    TGameSession ann;
    WriteSwingCampaign(ann);
    StartBoard(ann);
    SendTheSwing(ann, "Ann");
    ASSERT_NE(ann.Output().find("swing.replay accepted, world #1"), std::string::npos) << ann.Output();
    ann.Keys("Escape Up Return");       // from the level to the main menu
    ann.Keys("Down Down Down Return");  // the records screen
    TImage annFirst;
    ASSERT_TRUE(ann.Screenshot(annFirst));
    ann.Keys("Escape");
    ann.QuitFromMainMenu();
    EXPECT_EQ(ann.WaitForExit(), 0) << ann.Output();
    const std::vector<TVec2> annPath = RecordPath(ann, ann.File("Records/swing.replay")).inLevel;
    ASSERT_GT(annPath.size(), 10u);

    // Another player, with no record of the swing: the records screen, the
    // swing's world screen, Ann's run there. His camera holds still over the
    // start, so that a place of the level is a place on the screen.
    TGameSession bob;
    WriteSwingCampaign(bob);
    NameBoard(bob, board.Address(), "Bob");
    bob.WriteFile("settings.ini", WithSetting(ReadText(bob.File("settings.ini")), "max_speed", "0"));
    ASSERT_TRUE(bob.Start(kSilent)) << bob.Output();
    bob.Keys("Down Down Down Return");
    TImage records, world;
    ASSERT_TRUE(bob.Screenshot(records));
    bob.Keys("w");
    // The list shows once the board answers.
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: the world's best of swing.DME: 1 runs")) << bob.Output();
    ASSERT_TRUE(bob.Screenshot(world));
    // Another list in the same frame: a small change, but a change.
    EXPECT_GT(MeanDifference(records, world), 0.05) << "the world screen did not show";
    // Enter on Ann's run: fetched, proved here, and made the ghost.
    bob.Keys("Return");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: The next attempt races Ann's run.")) << bob.Output();
    // Back to the main menu, Continue: the swing, and its run starts. Bob
    // hangs from the ceiling and watches Ann's ghost swing on her path with
    // her name over it.
    bob.Keys("Escape Escape Return");
    TImage start;
    ASSERT_TRUE(bob.Screenshot(start));
    const TView view(start);
    const double ballPixels = 5.0 * view.pixelsPerUnit;
    bob.Keys("Return");
    TPathMatch ghost;
    int named = 0;
    std::string looked;
    for (int shot = 0; shot < 150 && (ghost.share <= 0.8 || named < kNamePixels); ++shot) {
        TImage picture;
        ASSERT_TRUE(bob.Screenshot(picture)) << bob.Output();
        // Clear of Bob's own ball, which hangs at the start.
        const TPathMatch match =
            BestOnPath(picture, annPath, view, ballPixels, GhostColoured, TVec2(view.cx, view.cy));
        if (shot % 10 == 9) looked += " " + std::to_string(match.share);
        if (match.share <= 0.8) continue;
        ghost = match;
        // The name is written a little above the ball, clear of its rim.
        const int x = static_cast<int>(view.X(match.place)), y = static_cast<int>(view.Y(match.place) - ballPixels);
        named = std::max(named, PixelsIn(picture, x - 60, y - 40, x + 60, y - 4, NameColoured));

    }
    EXPECT_GT(ghost.share, 0.8) << "Ann's ghost was not seen on her path; best shares:" << looked;
    EXPECT_GE(named, kNamePixels) << "no name over the ghost";
    // Then he starts again (F12), lets go at once and falls straight into
    // the end zone, faster than Ann's swing: his record is the board's first.
    bob.Keys("F12 Return");
    bob.RightClick();
    // Bob's fall is faster than Ann's swing: his record is the board's first.
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: swing.replay accepted, world #1")) << bob.Output();
    EXPECT_LT(RunTicks(bob.File("Records/swing.replay")), RunTicks(ann.File("Records/swing.replay")));
    bob.QuitFromLevel();
    EXPECT_EQ(bob.WaitForExit(), 0) << bob.Output();

    // Ann again: her records screen asks the board where her record stands,
    // and shows it second; so does the swing's world screen.
    ASSERT_TRUE(ann.Start(kSilent)) << ann.Output();
    ann.Keys("Down Down Down Return");
    ASSERT_TRUE(ann.WaitForOutput("vanto: board: swing.replay is world #2 now")) << ann.Output();
    ASSERT_TRUE(ann.WaitForFrame());
    TImage annSecond;
    ASSERT_TRUE(ann.Screenshot(annSecond));
    // The swing's line: the same best time, another world place.
    const int width = static_cast<int>(annSecond.Width());
    const int line = static_cast<int>(annSecond.Height()) * 155 / 768;
    EXPECT_LT(BoxDifference(annFirst, annSecond, width * 42 / 100, line, width * 56 / 100, line + 15), 0.3);
    EXPECT_GT(BoxDifference(annFirst, annSecond, width * 82 / 100, line, width, line + 15), 0.3)
        << "the records screen still shows Ann's first place";
    ann.Keys("w");
    ASSERT_TRUE(ann.WaitForOutput("vanto: board: Ann's place on swing.DME: #2")) << ann.Output();
    ASSERT_TRUE(ann.WaitForOutput("vanto: board: the world's best of swing.DME: 2 runs")) << ann.Output();
    ann.Keys("Escape Escape");
    ann.QuitFromMainMenu();
    EXPECT_EQ(ann.WaitForExit(), 0) << ann.Output();
}

TEST_F(TBoardEndToEnd, ABoardThatGoesAwayMidGameIsToldOnceAndTheGamePlaysOn) {
    TGameSession game;
    WriteSwingCampaign(game);
    StartBoard(game);
    SendTheSwing(game, "Ann");
    board.Signal(SIGTERM);
    ASSERT_EQ(board.Wait(), 0);
    // The next level plays; then the records screen asks where the record
    // stands, and the world screen for the swing's best: neither is answered.
    game.Keys("Return");
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(game.WaitForFrame()) << game.Output();
    game.Keys("Escape Up Return");
    game.Keys("Down Down Down Return");
    ASSERT_TRUE(game.WaitForOutput("vanto: board: reading the place of swing.replay: ")) << game.Output();
    game.Keys("w");
    ASSERT_TRUE(game.WaitForOutput("vanto: board: a top list: ")) << game.Output();
    // Back to the level, which plays on.
    game.Keys("Escape Escape Return");
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(game.WaitForFrame()) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    // Told once, logged each time.
    EXPECT_EQ(Count(game.Output(), "vanto: board: The board cannot be reached."), 1u) << game.Output();
    EXPECT_GE(Count(game.Output(), ": the board cannot be reached\n"), 2u) << game.Output();
    // The record keeps the place the board gave it.
    EXPECT_NE(ReadText(game.File("Records/board_sent.txt")).find("\tswing.replay\t"), std::string::npos);
}

TEST_F(TBoardEndToEnd, ABoardsNonsenseTooMuchAndAnotherLevelsRunGiveNoGhost) {
    TGameSession bob;
    WriteSwingCampaign(bob);
    const std::string swing = LevelDigest(bob, "Levels/swing.DME");
    // A real run of another level: the swing of another game, whose ceiling
    // is a unit longer.
    TGameSession other;
    WriteSwingCampaign(other);
    test_levels::TLevelSpec longer = Swing();
    longer.lines[0].second[1].x += 1;
    ASSERT_TRUE(SaveScene(test_levels::BuildScene(longer), other.File("Levels/swing.DME")));
    ASSERT_TRUE(other.Start(kSilent)) << other.Output();
    PlaySwing(other);
    other.QuitFromLevel();
    EXPECT_EQ(other.WaitForExit(), 0) << other.Output();
    const std::string otherRun = ReadText(other.File("Records/swing.replay"));
    ASSERT_FALSE(otherRun.empty());

    // Its list names three runs: one whose replay is nonsense, one far too
    // long and one of the other level. Any other level's list is nonsense.
    const std::string runs =
        R"({"level": ")" + swing + R"(", "name": "swing.DME", "runs": [)"
        R"({"rank": 1, "player": "Nonsense", "ticks": 10, "time": "0:0.15", "collisions": 0, "date": "2026-12-18T00:00:00Z", "run": 1},)"
        R"({"rank": 2, "player": "Huge", "ticks": 20, "time": "0:0.31", "collisions": 0, "date": "2026-12-18T00:00:00Z", "run": 2},)"
        R"({"rank": 3, "player": "Elsewhere", "ticks": 30, "time": "0:0.46", "collisions": 0, "date": "2026-12-18T00:00:00Z", "run": 3}]})";
    TFakeBoard fake([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/api/levels/" + swing + "/top") {
            response.set_content(runs, "application/json");
        } else if (request.path.rfind("/api/levels/", 0) == 0 && request.path.find("/top") != std::string::npos) {
            response.set_content(R"({"runs": "many"})", "application/json");
        } else if (request.path == "/api/runs/1/replay") {
            response.set_content("<html>not a replay</html>", "application/octet-stream");
        } else if (request.path == "/api/runs/2/replay") {
            response.set_content(std::string(3u << 20, 'x'), "application/octet-stream");
        } else if (request.path == "/api/runs/3/replay") {
            response.set_content(otherRun, "application/octet-stream");
        } else {
            response.status = 404;
            response.set_content(R"({"error": "No such thing."})", "application/json");
        }
    });
    NameBoard(bob, fake.Address(), "Bob");
    ASSERT_TRUE(bob.Start(kSilent)) << bob.Output();
    bob.Keys("Down Down Down Return");
    bob.Keys("w");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: the world's best of swing.DME: 3 runs")) << bob.Output();
    // Each run chosen in turn, each refused with why.
    bob.Keys("Return");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: Nonsense's run cannot be raced: the board sent no replay")) << bob.Output();
    bob.Keys("Down Return");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: fetching a run: the board's answer is longer than")) << bob.Output();
    bob.Keys("Down Return");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: Elsewhere's run cannot be raced: it was played on another level."))
        << bob.Output();
    // The room's list is nonsense: said, and no list.
    bob.Keys("Escape Down w");
    ASSERT_TRUE(bob.WaitForOutput("vanto: board: a top list: the board answered something this game cannot read"))
        << bob.Output();
    // The swing: no ghost comes of any of them.
    bob.Keys("Escape Escape Return");
    TImage before;
    ASSERT_TRUE(bob.Screenshot(before));
    const int background = GhostPixels(before);
    bob.Keys("Return");
    int seen = 0;
    for (int i = 0; i < 20; ++i) {
        TImage frame;
        ASSERT_TRUE(bob.Screenshot(frame)) << bob.Output();
        seen = std::max(seen, GhostPixels(frame));
    }
    EXPECT_LE(seen, background + 20) << "a ghost over the swing";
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
