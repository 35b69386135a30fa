// A player with a game pad in the real game: the pad SDL itself sees (a
// virtual one, virtual_pad.h) works the menus, starts level 1 and finishes
// it through its sticks and triggers; the run is kept as a record like one
// played with keys. Unplugged mid-level the game waits in the in-game menu,
// and plugged in again it plays on. A joystick SDL cannot map is named once.
// The Controls screen binds a key and a pad button that then act.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/game_session.h"
#include "tests/e2e/virtual_pad.h"

namespace fs = std::filesystem;

namespace {

struct TPadPlay : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = VirtualPadUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
    // Starts the game with a pad plugged in, on the main menu.
    void StartWithPad() {
        ASSERT_TRUE(game.Start(pad.Environment())) << game.Output();
        ASSERT_TRUE(pad.Do("attach")) << game.Output();
    }
    bool Shot(TImage& picture) { return game.Screenshot(picture); }
    bool Said(const std::string& words) const { return game.Output().find(words) != std::string::npos; }

    TGameSession game;
    TVirtualPad pad{game};
};

}  // namespace

TEST_F(TPadPlay, ThePadWorksTheMenusAndFinishesLevelOneAsARecord) {
    StartWithPad();
    TImage menu, moved, back;
    ASSERT_TRUE(Shot(menu));
    // The D-pad and the stick move through the buttons: another one is
    // lit, and moving back lights the first again.
    ASSERT_TRUE(pad.Tap("dpdown"));
    ASSERT_TRUE(Shot(moved));
    EXPECT_GT(MeanDifference(menu, moved), kSameScreen);
    ASSERT_TRUE(pad.Do("axis lefty -1; wait 60; axis lefty 0"));
    ASSERT_TRUE(Shot(back));
    EXPECT_LT(MeanDifference(menu, back), kSameScreen);

    // A on "Continue": level 1, waiting for its run.
    ASSERT_TRUE(pad.Tap("a"));
    TImage level;
    ASSERT_TRUE(Shot(level));
    EXPECT_GT(MeanDifference(menu, level), kOtherScreen);
    ASSERT_FALSE(fs::exists(game.File("Records/01_first_swing.replay")));

    ASSERT_TRUE(pad.PlayLevelOne());
    // The next level waits for its first key: the record is proved and
    // written by then, and said just after its file is there.
    const auto kept = [&] {
        return fs::exists(game.File("Records/01_first_swing.replay")) &&
               Said("vanto: new record for Levels/01_first_swing.DME");
    };
    for (int i = 0; i < 300 && !kept(); ++i) game.WaitForFrame();
    EXPECT_TRUE(fs::exists(game.File("Records/01_first_swing.replay"))) << game.Output();
    EXPECT_TRUE(Said("vanto: new record for Levels/01_first_swing.DME")) << game.Output();

    // Start opens the in-game menu; B takes it back to the level.
    TImage playing, paused, resumed;
    ASSERT_TRUE(Shot(playing));
    ASSERT_TRUE(pad.Tap("start"));
    ASSERT_TRUE(Shot(paused));
    EXPECT_GT(MeanDifference(playing, paused), kOtherScreen);
    ASSERT_TRUE(pad.Tap("b"));
    ASSERT_TRUE(Shot(resumed));
    EXPECT_LT(MeanDifference(playing, resumed), kSameScreen);
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

TEST_F(TPadPlay, UnpluggedMidLevelTheGameWaitsAndPlaysOnWhenThePadIsBack) {
    StartWithPad();
    ASSERT_TRUE(pad.Tap("a"));
    ASSERT_TRUE(pad.Do("button a 1; wait 40; button a 0; axis leftx 1; wait 200"));
    TImage swinging, waiting, again;
    ASSERT_TRUE(Shot(swinging));
    // Pulled out with the stick held: nothing stays held, the game waits.
    ASSERT_TRUE(pad.Do("detach"));
    ASSERT_TRUE(Shot(waiting));
    EXPECT_GT(MeanDifference(swinging, waiting), kOtherScreen);
    EXPECT_TRUE(Said("vanto: The pad was unplugged: the game waits until you come back.")) << game.Output();

    // Plugged in again (a new device to SDL): A on "Resume".
    ASSERT_TRUE(pad.Do("attach"));
    ASSERT_TRUE(pad.Tap("a"));
    ASSERT_TRUE(Shot(again));
    EXPECT_GT(MeanDifference(waiting, again), kOtherScreen);
    // And it drives the level: Start opens the menu again.
    TImage menuAgain;
    ASSERT_TRUE(pad.Tap("start"));
    ASSERT_TRUE(Shot(menuAgain));
    EXPECT_GT(MeanDifference(again, menuAgain), kOtherScreen);
    EXPECT_LT(MeanDifference(waiting, menuAgain), kOtherScreen);  // the same menu, without the notice
    ASSERT_TRUE(pad.Tap("a"));
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

TEST_F(TPadPlay, AJoystickSdlCannotMapIsNamedOnce) {
    ASSERT_TRUE(game.Start(pad.Environment())) << game.Output();
    ASSERT_TRUE(pad.Do("attach unknown; wait 50; detach; wait 50; attach unknown"));
    const std::string notice = "vanto: The pad \"Test Stick\" cannot be used: SDL has no mapping for it";
    const size_t first = game.Output().find(notice);
    EXPECT_NE(first, std::string::npos) << game.Output();
    EXPECT_EQ(game.Output().find(notice, first + 1), std::string::npos) << game.Output();
    game.QuitFromMainMenu();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

// On the Controls screen (fifth on the main menu) the level's restart goes
// to K and, chosen with the pad alone, the in-game menu to the pad's Y, both
// saved; in level 1 K then
// brings the ball back to its start and F12 no longer does, Y opens the
// in-game menu and Start no longer does.
TEST_F(TPadPlay, AKeyAndAButtonBoundOnTheControlsScreenAct) {
    StartWithPad();
    game.Keys("Down Down Down Down Return");
    game.Keys("Down Down Down Down Down Down Down Down Return k");  // "Restart the level"
    // With the pad alone: down to "In-game menu", A, and the new button.
    ASSERT_TRUE(pad.Tap("dpdown"));
    ASSERT_TRUE(pad.Tap("a"));
    ASSERT_TRUE(pad.Tap("y"));
    const std::string settings = TTempDir::ReadFile(game.File("settings.ini"));
    EXPECT_NE(settings.find("reset=37"), std::string::npos) << settings;
    EXPECT_NE(settings.find("menu=y"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ghost=start"), std::string::npos) << settings;  // swapped

    game.Keys("Escape Return");  // back, and "Continue": level 1
    TImage start, swung, afterF12, afterK;
    ASSERT_TRUE(Shot(start));
    ASSERT_TRUE(pad.Do("axis leftx 1; wait 300; axis leftx 0; wait 100"));
    game.Keys("F12");
    ASSERT_TRUE(Shot(afterF12));
    EXPECT_GT(MeanDifference(start, afterF12), kSameScreen) << "F12 still restarts";
    game.Keys("k");
    ASSERT_TRUE(Shot(afterK));
    EXPECT_LT(MeanDifference(start, afterK), kSameScreen) << "K does not restart";

    TImage level, paused, still;
    ASSERT_TRUE(pad.Tap("start"));
    ASSERT_TRUE(Shot(still));
    EXPECT_LT(MeanDifference(afterK, still), kSameScreen) << "Start still opens the menu";
    ASSERT_TRUE(pad.Tap("y"));
    ASSERT_TRUE(Shot(paused));
    EXPECT_GT(MeanDifference(still, paused), kOtherScreen) << "Y does not open the menu";
    ASSERT_TRUE(pad.Tap("b"));
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}
