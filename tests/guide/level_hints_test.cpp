#include "guide/level_hints.h"

#include <gtest/gtest.h>

#include <fstream>

#include "headless/scripted_input.h"
#include "progress/level_progress.h"
#include "shell/manual_clock.h"
#include "sim/game.h"
#include "headless/headless_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_levels.h"

namespace {

// A level hanging from a ceiling, whose hints are "swing" then "reshoot".
struct THintsFixture : ::testing::Test {
    THintsFixture() : cd(dir.Path()), game(clock), progress(dir.File("Records")) {
        input.Init(&keyboard, &mouse, &messages);
        TGameLinks links;
        links.input = &input;
        links.events = &events;
        links.window = &window;
        links.renderer = &renderer;
        links.settings = &settings;
        game.SetLinks(links);
        std::string problem;
        EXPECT_TRUE(test_levels::WriteLevels(dir, {test_levels::Room("VANTO", {0, 0})}, problem)) << problem;
        dir.Write("Levels/hints.ini", "[Hints]\r\nL0.DME=swing, reshoot, nonsense\r\n");
        Settings(true);
    }
    void Settings(bool aids) { dir.Write("settings.ini", std::string("[Video]\r\nfeedback=") + (aids ? "1" : "0")); }
    // One frame of play, then the hints' turn, as the main loop does it.
    void Frame(TLevelHints& hints) {
        clock.tickCount += 16;
        clock.AdvanceSeconds(0.016);
        input.PollKeyboard();
        input.PollMouse();
        game.TickTimer();
        game.Update();
        game.HandleInput(state);
        game.Draw(false);
        hints.Frame(game, input);
    }

    TTempDir dir;
    TScopedCurrentDir cd;
    TManualClock clock;
    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    TEventQueue events;
    THeadlessWindow window;
    TRecordingRenderer renderer;
    // The test folder's settings file, read as the game reads it.
    TSettingsFile settings{"settings.ini"};
    TGame game;
    TLevelProgress progress;
    TGameState state = gsPlaying;
};

}  // namespace

// Each hint shows until the player does what it says, one after the other,
// at the bottom of the screen; the keys named are the keys in force.
TEST_F(THintsFixture, EachHintGoesWhenThePlayerFollowsIt) {
    dir.Write("settings.ini", "[Video]\r\nfeedback=1\r\n[Keys]\r\nleft=16\r\nright=18\r\n");
    TLevelHints hints(renderer, window, &progress);
    hints.Load();
    game.NewGame();
    Frame(hints);
    EXPECT_EQ(hints.Shown(), "Hold Q or E to swing");
    const TRecordingRenderer::TText& line = renderer.texts.back();
    EXPECT_EQ(line.text, hints.Shown());
    EXPECT_GT(line.y, window.Height() * 3 / 4) << "the hint covers the ball";

    keyboard.Press(18);  // E starts the run and swings
    Frame(hints);
    keyboard.Release(18);
    EXPECT_EQ(hints.Shown(), TLevelHints::HintText(THint::kReshoot, game.keys));
    Frame(hints);
    ASSERT_TRUE(game.rope.attached);
    mouse.SetButton(0, true);  // a shot while hanging
    Frame(hints);
    mouse.SetButton(0, false);
    EXPECT_EQ(hints.Shown(), "");
}

// No hints without the player aids, and none on a level finished before.
TEST_F(THintsFixture, OnlyWithThePlayerAidsAndUntilTheLevelIsFinished) {
    for (const bool finished : {false, true}) {
        TLevelProgress levels(dir.File("Records"));
        if (finished) levels.Finished("Levels\\L0.DME");
        Settings(finished);
        TLevelHints hints(renderer, window, &levels);
        hints.Load();
        game.NewGame();
        Frame(hints);
        EXPECT_EQ(hints.Shown(), "") << (finished ? "a finished level" : "without the aids");
    }
}
