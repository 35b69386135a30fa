// A player's way through the real game with the shipped settings: the menus
// that forgive a slip, "Continue" and the level choice across a restart, the
// collision limit on the HUD, a window of any size and the whole screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "level/scene_writer.h"
#include "tests/e2e/game_session.h"
#include "tests/support/test_levels.h"

namespace {

struct TGamePlay : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
};

// Levels of the session's own, listed in this order.
void WriteCampaign(const TGameSession& game, const std::vector<std::pair<std::string, test_levels::TLevelSpec>>& levels) {
    std::string list = "#EXTM3U\r\n";
    for (const auto& [name, spec] : levels) {
        ASSERT_TRUE(SaveScene(test_levels::BuildScene(spec), game.File("Levels/" + name)));
        list += "#EXTINF:0," + name + "\r\nLevels/" + name + "\r\n";
    }
    game.WriteFile("Levels/levels.m3u", list);
}

// The shipped settings with the player aids (and with them the figures over
// the next level and the hints) off or on.
void SetPlayerAids(const TGameSession& game, bool on) {
    std::string settings = TTempDir::ReadFile(game.File("settings.ini"));
    const size_t at = settings.find("feedback=");
    ASSERT_NE(at, std::string::npos);
    settings[at + 9] = on ? '1' : '0';
    game.WriteFile("settings.ini", settings);
}

// A level whose end zone is under its start: it is finished as soon as the
// run starts.
test_levels::TLevelSpec Drop() {
    test_levels::TLevelSpec spec;
    spec.starts = {{"VANTO", {0, 0}}};
    spec.endBoxes = {{"END", {{-100, -300}, {100, -200}}}};
    return spec;
}

// Pixels of a colour in the upper half of a picture.
int CountInTopHalf(const TImage& picture, int r, int g, int b) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(picture.Height()) / 2; ++y) {
        for (int x = 0; x < static_cast<int>(picture.Width()); ++x) {
            const uint8_t* p = PixelAt(picture, x, y);
            count += std::abs(p[0] - r) < 30 && std::abs(p[1] - g) < 30 && std::abs(p[2] - b) < 30;
        }
    }
    return count;
}

// The HUD's and the menus' text is green.
bool TextGreen(const uint8_t* p) { return p[1] > 150 && p[0] < 100 && p[2] < 100; }

// A window manager on the test display for as long as it lives, as a
// player's desktop has one: the whole screen is asked of it.
class TWindowManager {
public:
    TWindowManager() {
        if (std::system("command -v openbox > /dev/null 2>&1") != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~TWindowManager() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace

// Escape in the in-game menu goes back to the level; leaving the game asks
// first, and only a yes ends it.
TEST_F(TGamePlay, EscapeGoesBackAndQuittingAsks) {
    TGameSession game;
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    TImage menuBefore;
    ASSERT_TRUE(game.Screenshot(menuBefore));
    game.Keys("Return");  // Continue: the first level for a new player
    TImage level;
    ASSERT_TRUE(game.Screenshot(level));
    EXPECT_GT(MeanDifference(menuBefore, level), kOtherScreen);

    game.Keys("Escape");  // pause: the in-game menu over the level
    TImage paused;
    ASSERT_TRUE(game.Screenshot(paused));
    EXPECT_GT(MeanDifference(level, paused), kOtherScreen);
    game.Keys("Escape");  // back to the level
    TImage resumed;
    ASSERT_TRUE(game.Screenshot(resumed));
    EXPECT_LT(MeanDifference(level, resumed), kSameScreen) << "Escape did not go back to the level";

    game.Keys("Escape Up Return");  // the in-game menu's last button leaves the game
    TImage menuAfter;
    ASSERT_TRUE(game.Screenshot(menuAfter));
    EXPECT_LT(MeanDifference(menuBefore, menuAfter), kSameScreen);

    game.Keys("Escape");  // the question, over the main menu
    TImage question;
    ASSERT_TRUE(game.Screenshot(question));
    EXPECT_GT(MeanDifference(menuBefore, question), kSameScreen);
    game.Keys("Return");  // it opens on No
    TImage answeredNo;
    ASSERT_TRUE(game.Screenshot(answeredNo));
    EXPECT_LT(MeanDifference(menuBefore, answeredNo), kSameScreen);
    ASSERT_TRUE(game.Running());

    game.Keys("Escape Left Return");  // Yes
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// A level finished is kept: after a restart of the game the level choice
// shows it finished and the next one open, and "Continue" starts there.
TEST_F(TGamePlay, ContinueAndTheLevelChoiceAcrossARestart) {
    TGameSession game;
    WriteCampaign(game, {{"drop.DME", Drop()}, {"room.DME", test_levels::Room("VANTO", {0, 0})}});
    SetPlayerAids(game, false);  // no figures over the next level: its picture is its own
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Down Return");  // Choose Level
    TImage choiceBefore;
    ASSERT_TRUE(game.Screenshot(choiceBefore));
    game.Keys("Escape Return");  // back, and Continue: the first level
    TImage drop;
    ASSERT_TRUE(game.Screenshot(drop));
    game.Keys("Return");  // the run: the ball drops into the end zone, the room loads
    // The room waits for its first key (two pictures alike below the HUD),
    // its rope hanging from its ceiling: the drop has none.
    const int below = 120;
    TImage shots[2];
    int latest = 0;
    for (int shot = 0; shot < 100; ++shot) {
        latest = shot % 2;
        ASSERT_TRUE(game.Screenshot(shots[latest]));
        const TImage& now = shots[latest];
        const int height = static_cast<int>(now.Height());
        if (shot > 0 && BandDifference(now, shots[1 - latest], below, height) < 0.01 &&
            BandDifference(now, drop, below, height) > 0.1) {
            break;
        }
    }
    const TImage& room = shots[latest];
    ASSERT_GT(BandDifference(room, drop, below, static_cast<int>(room.Height())), 0.1) << "the room never came";
    game.QuitFromLevel();
    ASSERT_EQ(game.WaitForExit(), 0) << game.Output();

    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Down Down Return");
    TImage choiceAfter;
    ASSERT_TRUE(game.Screenshot(choiceAfter));
    // The list's first two lines (from a fifth of the height, a line each
    // 22 pixels at 768) changed: the drop finished, the room open and chosen.
    const int first = static_cast<int>(choiceAfter.Height()) / 5;
    EXPECT_GT(BandDifference(choiceBefore, choiceAfter, first, first + 16), 0.2) << "the first level's line";
    EXPECT_GT(BandDifference(choiceBefore, choiceAfter, first + 22, first + 38), 0.2) << "the second level's line";
    game.Keys("Escape Return");  // Continue
    TImage continued;
    ASSERT_TRUE(game.Screenshot(continued));
    // Below the HUD the room as it was left, not the drop.
    EXPECT_LT(BandDifference(continued, room, below, static_cast<int>(room.Height())), 0.05);
    EXPECT_GT(BandDifference(continued, drop, below, static_cast<int>(drop.Height())), 0.1);
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// The ball falls onto a floor: its collisions count up on the HUD against
// the limit, and one more than allowed brings the ball back with a red word
// saying why.
TEST_F(TGamePlay, TheCollisionLimitIsShownAndSaid) {
    TGameSession game;
    test_levels::TLevelSpec floor;
    floor.starts = {{"VANTO", {0, 0}}};
    floor.lines = {{"floor", {{-600, -150}, {600, -150}}}};
    WriteCampaign(game, {{"floor.DME", floor}});
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    game.Keys("Return");
    TImage start;
    ASSERT_TRUE(game.Screenshot(start));
    game.Keys("Return");  // the run: the ball falls
    // The collisions' line, at 50 ("Collisions: 1/3 allowed" and on), as
    // each count shows it: only its digit differs from the start's.
    std::set<double> counts;
    int red = 0;
    for (int shot = 0; shot < 100 && red < 40; ++shot) {
        TImage picture;
        ASSERT_TRUE(game.Screenshot(picture));
        const double line = BandDifference(start, picture, 50, 66);
        if (line > 0.03) counts.insert(line);
        red = CountInTopHalf(picture, 255, 89, 76);
    }
    EXPECT_GE(counts.size(), 2u) << "the HUD did not count the collisions up";
    EXPECT_GE(red, 40) << "no notice of too many collisions";
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// The window opens in the middle of the screen; made wider and lower, the
// menus keep their shape between black bars, the HUD keeps to the top-left
// corner and the prompt to the middle.
TEST_F(TGamePlay, TheWindowFitsAnySize) {
    TGameSession game;
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    EXPECT_EQ(game.WindowSize(), "1024x768");
    EXPECT_EQ(game.WindowPosition(), "128,128") << "not centred on the 1280 x 1024 test screen";

    game.ResizeWindow(1200, 700);
    ASSERT_EQ(game.WindowSize(), "1200x700");
    TImage menu;
    ASSERT_TRUE(game.Screenshot(menu));
    ASSERT_EQ(menu.Width(), 1200u);
    ASSERT_EQ(menu.Height(), 700u);
    // The 4:3 menus are 933 pixels wide: bars of 133 at each side.
    int lit = 0;
    for (int y = 0; y < 700; y += 4) {
        for (int x : {0, 60, 125, 1075, 1140, 1199}) lit += PixelAt(menu, x, y)[0] + PixelAt(menu, x, y)[1] > 20;
    }
    EXPECT_EQ(lit, 0) << "the menus stretch over the bars";
    int backdrop = 0;
    for (int y = 0; y < 700; y += 4) backdrop += PixelAt(menu, 600, y)[2] > 20;
    EXPECT_GT(backdrop, 100) << "no menu between the bars";

    game.Keys("Return");
    TImage level;
    ASSERT_TRUE(game.Screenshot(level));
    int hud = 0;
    for (int y = 50; y < 70; ++y) {
        for (int x = 0; x < 200; ++x) hud += TextGreen(PixelAt(level, x, y));
    }
    EXPECT_GT(hud, 40) << "the HUD's top line is not in the top-left corner";
    // "Press a key to play", 70 pixels under the middle.
    double sumX = 0;
    int prompt = 0;
    for (int y = 350 + 70; y < 350 + 90; ++y) {
        for (int x = 0; x < 1200; ++x) {
            if (!TextGreen(PixelAt(level, x, y))) continue;
            sumX += x;
            ++prompt;
        }
    }
    ASSERT_GT(prompt, 40) << "no prompt under the middle";
    EXPECT_NEAR(sumX / prompt, 600.0, 12.0) << "the prompt is not centred";
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// F11 and Alt+Enter give the game the whole screen and take it back, on a
// desktop with a window manager.
TEST_F(TGamePlay, F11AndAltEnterToggleTheWholeScreen) {
    const TWindowManager windowManager;
    if (!windowManager.Running()) GTEST_SKIP() << "openbox is not installed";
    TGameSession game;
    ASSERT_TRUE(game.Start(kSilent)) << game.Output();
    ASSERT_EQ(game.WindowSize(), "1024x768");
    EXPECT_TRUE(game.PressForWindowSize("F11", "1280x1024")) << game.WindowSize();
    EXPECT_TRUE(game.PressForWindowSize("F11", "1024x768")) << game.WindowSize();
    EXPECT_TRUE(game.PressForWindowSize("alt+Return", "1280x1024")) << game.WindowSize();
    EXPECT_TRUE(game.PressForWindowSize("alt+Return", "1024x768")) << game.WindowSize();
}
