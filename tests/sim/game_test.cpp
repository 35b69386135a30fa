#include "sim/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "headless/scripted_input.h"
#include "level/scene_writer.h"
#include "shell/manual_clock.h"
#include "headless/headless_services.h"
#include "hud/hud_extras.h"
#include "hud/run_feedback.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/test_levels.h"
#include "tests/support/temp_dir.h"

namespace {

using test_levels::Room;
using test_levels::TLevelSpec;

struct TGameFixture : ::testing::Test {
    TGameFixture() : cd(dir.Path()), game(clock) {
        keyboardOk = input.Init(&keyboard, &mouse, &messages);
        TGameLinks links;
        links.input = &input;
        links.sound = &sound;
        links.events = &events;
        links.window = &window;
        links.renderer = &renderer;
        links.levelTextures = &textures;
        links.settings = &settings;
        game.SetLinks(links);
        game.AddObserver(&feedback);
        game.AddObserver(&hudExtras);
        game.AddObserver(&callbacks);
    }

    void WriteLevels(const std::vector<TLevelSpec>& specs) {
        std::string problem;
        ASSERT_TRUE(test_levels::WriteLevels(dir, specs, problem)) << problem;
    }

    // One frame of the main loop while playing: poll, update, input.
    void Frame(uint32_t tickMs) {
        clock.tickCount = tickMs;
        clock.AdvanceSeconds(0.005);
        input.PollKeyboard();
        input.PollMouse();
        game.TickTimer();
        game.Update();
        game.HandleInput(state);
    }
    void StartRun() {
        keyboard.Press(28);
        Frame(++tick);
        keyboard.Release(28);
        ASSERT_TRUE(game.playing);
    }

    TTempDir dir;
    TScopedCurrentDir cd;
    TManualClock clock;
    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    bool keyboardOk = false;
    TRecordingSoundPlayer sound;
    TEventQueue events;
    THeadlessWindow window;
    TRecordingRenderer renderer;
    TCountingTextureCache textures;
    // The test folder's settings file, read as the game reads it.
    TSettingsFile settings{"settings.ini"};
    TGame game;
    // The player aids and their HUD, as the program adds them; and what a
    // test wants to hear of.
    TRunFeedback feedback;
    THudExtras hudExtras;
    TWorldCallbacks callbacks;
    TGameState state = gsPlaying;
    uint32_t tick = 100;
};

}  // namespace

TEST_F(TGameFixture, NewGameLoadsTheFirstLevelAndWaits) {
    WriteLevels({Room("VANTO", {10, 20})});
    game.NewGame();
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.camera.Focus(), TVec2(10, 20));
    EXPECT_TRUE(game.rope.attached);  // the initial trace reached the ceiling
    EXPECT_EQ(game.rope.position, TVec2(10, 200));
    EXPECT_EQ(window.loaded, (std::vector<std::string>{"Textures/vanto.png", "Textures/rope.png", "Menu/cursor.png"}));
    EXPECT_EQ(window.camera, &game.Drawn().camera);  // the view the frame draws
    ASSERT_EQ(game.physics.Fields().size(), 1u);
    EXPECT_EQ(game.physics.Fields()[0].name, "gravity");
}

TEST_F(TGameFixture, FailuresNameTheFileAndTheReason) {
    EXPECT_THROW(game.NewGame(), TLevelLoadError);  // no list at all

    std::filesystem::create_directories(dir.Path() / "Levels");
    dir.Write("Levels/bad.DME", "not a level");
    ASSERT_TRUE(WritePlaylist(dir.File("Levels/levels.m3u"), {{"Levels\\bad.DME", "bad", 0}}));
    try {
        game.NewGame();
        FAIL() << "a corrupt level must not load";
    } catch (const TLevelLoadError& error) {
        EXPECT_STREQ(error.what(), "error");
        EXPECT_EQ(error.File(), "Levels/bad.DME");
        EXPECT_EQ(error.SceneResult(), kSceneNotDme);
        EXPECT_NE(error.Describe().find("Levels/bad.DME"), std::string::npos);
    }
}

TEST_F(TGameFixture, AFrameWithAnUnchangedTickRunsNoStep) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    StartRun();
    game.rope.Release();
    game.ball.velocity = {1, 0};
    const TVec2 before = game.ball.position;
    Frame(tick);  // same tick count
    EXPECT_EQ(game.ball.position, before);
    Frame(++tick);
    EXPECT_NE(game.ball.position, before);
}

TEST_F(TGameFixture, StartingClickDoesNotShootAndReelKeysIdleWhileWaiting) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    const double length = game.rope.freeLength;
    keyboard.Press(17);  // up: reel in, but the level waits
    mouse.SetButton(0, true);
    Frame(++tick);
    EXPECT_TRUE(game.playing);  // the click (or the key) started the run
    EXPECT_FALSE(game.rope.shootRequest);
    EXPECT_FALSE(game.rope.flying);
    EXPECT_DOUBLE_EQ(game.rope.freeLength, length);
}

TEST_F(TGameFixture, SwingKeysRightWinsAndShotPause) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    StartRun();
    keyboard.Press(30);
    keyboard.Press(32);
    Frame(tick);  // no step in this frame, so the request stays to be seen
    EXPECT_EQ(game.ball.swingRequest, +1);
    keyboard.Release(30);
    keyboard.Release(32);

    // The shot pause: a click while it runs does nothing, a right click in
    // the same frame releases instead.
    game.clock.canShoot = false;
    mouse.SetButton(0, true);
    mouse.SetButton(1, true);
    Frame(tick);
    EXPECT_FALSE(game.rope.flying);
    EXPECT_FALSE(game.rope.attached);
    ASSERT_FALSE(events.Pending().empty());
    EXPECT_EQ(events.Pending().back().sample, 1);
}

TEST_F(TGameFixture, ShotAimsAtTheCursorAndPostsTheShotSample) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    StartRun();
    for (int i = 0; i < 3; ++i) Frame(++tick);  // let the shot pause pass
    ASSERT_TRUE(game.clock.canShoot);
    mouse.Move(100, 0);  // aim to the right of the ball
    Frame(tick);
    mouse.SetButton(0, true);
    Frame(tick);
    EXPECT_TRUE(game.rope.flying);
    EXPECT_NEAR(game.rope.shootBearing, M_PI / 2, 0.05);
    ASSERT_FALSE(events.Pending().empty());
    EXPECT_EQ(events.Pending().back().sample, 3);
    Frame(++tick);
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "PlayEffect 3"), sound.calls.end());
}

TEST_F(TGameFixture, CursorOffsetIsClampedAndKeptAcrossFrames) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    mouse.Move(5000, -5000);
    Frame(tick);
    EXPECT_EQ(game.cursorOffset.x, 370.0f);
    EXPECT_EQ(game.cursorOffset.y, 280.0f);  // screen y down is world y up
    mouse.Move(-10000, 10000);
    Frame(tick);
    EXPECT_EQ(game.cursorOffset.x, -370.0f);
    EXPECT_EQ(game.cursorOffset.y, -280.0f);
}

TEST_F(TGameFixture, EndZoneLoadsTheNextLevelAtTheMatchingStart) {
    // Level 0: the ball falls into END2 below it. Level 1 has START2 and a
    // VANTO; the end zone's id picks START2. Level 1's floor box wraps to 0.
    TLevelSpec first = Room("VANTO", {0, 0});
    first.endBoxes = {{"END2", {{-50, -150}, {50, -100}}}};
    first.lines = {{"ceiling", {{-1000, 1500}, {1000, 1500}}}};  // beyond the trace
    TLevelSpec second = Room("VANTO", {300, 0});
    second.starts.push_back({"START2", {-300, 50}});
    second.endBoxes = {{"END", {{-350, -150}, {-250, -100}}}};
    second.lines = {{"ceiling", {{-1000, 1500}, {1000, 1500}}}};
    WriteLevels({first, second});

    game.NewGame();
    StartRun();
    for (int i = 0; i < 40 && game.levelList.current == 0; ++i) Frame(++tick);
    ASSERT_EQ(game.levelList.current, 1u);
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.level.lastEndId, 2);
    EXPECT_NEAR(game.camera.Focus().x, -300.0, 2.0);  // after the settling step
    EXPECT_NEAR(game.camera.Focus().y, 50.0, 2.0);

    StartRun();
    for (int i = 0; i < 40 && game.levelList.current == 1; ++i) Frame(++tick);
    EXPECT_EQ(game.levelList.current, 0u);  // the last level wraps to the first
    EXPECT_EQ(game.level.lastEndId, -1);
}

// The world asks its settings source at the moments the game always read
// the file: keys at a new game, the camera (and the physics) at each level
// loaded. A change made meanwhile waits for that moment; a restart keeps
// what the level began with.
TEST_F(TGameFixture, SettingsCountFromTheMomentsTheWorldReadsThem) {
    TLevelSpec first = Room("VANTO", {0, 0});
    first.endBoxes = {{"END", {{-50, -150}, {50, -100}}}};
    first.lines = {{"ceiling", {{-1000, 1500}, {1000, 1500}}}};  // beyond the rope: the ball falls
    TLevelSpec second = Room("VANTO", {0, 0});
    WriteLevels({first, second});
    std::ofstream(dir.File("settings.ini")) << "[Camera]\nz=-900\n";
    game.NewGame();
    EXPECT_EQ(game.camera.depth, -900.0f);

    std::ofstream(dir.File("settings.ini")) << "[Camera]\nz=-1200\n[Keys]\nreset=59\n";
    keyboard.Press(88);  // F12, the reset key the game began with
    Frame(++tick);
    keyboard.Release(88);
    EXPECT_EQ(game.camera.depth, -900.0f);
    EXPECT_EQ(game.keys.reset, 88);

    StartRun();
    for (int i = 0; i < 40 && game.levelList.current == 0; ++i) Frame(++tick);
    ASSERT_EQ(game.levelList.current, 1u);
    EXPECT_EQ(game.camera.depth, -1200.0f);
    EXPECT_EQ(game.keys.reset, 88);
    game.NewGame();
    EXPECT_EQ(game.keys.reset, 59);
}

TEST_F(TGameFixture, DeadlyOutlineRestartsTheLevel) {
    TLevelSpec spec = Room("VANTO", {0, 0});
    spec.lines = {{"DEATHFLOOR", {{-1000, -60}, {1000, -60}}}};
    WriteLevels({spec});
    game.NewGame();
    StartRun();
    bool restarted = false;
    for (int i = 0; i < 40 && !restarted; ++i) {
        Frame(++tick);
        restarted = !game.playing;
    }
    EXPECT_TRUE(restarted);
    // Back at the start (the restart runs one settling step).
    EXPECT_NEAR(game.ball.position.x, 0.0, 3.0);
    EXPECT_NEAR(game.ball.position.y, 0.0, 3.0);
    EXPECT_EQ(game.clock.GameTimeText(), "0:0:000");
}

// The restart's settling step kills the ball again at once: the level
// restarts once for it, waits, and the player can still leave with Escape.
TEST_F(TGameFixture, StartWithinReachOfADeadlyOutlineStillLetsThePlayerLeave) {
    TLevelSpec spec = Room("VANTO", {0, 0});
    spec.lines = {{"DEATHFLOOR", {{-1000, -3}, {1000, -3}}}};
    WriteLevels({spec});
    const auto restarts = [&] { return std::count(sound.calls.begin(), sound.calls.end(), "StopZoneSounds"); };
    game.NewGame();
    for (int frame = 0; frame < 3; ++frame) Frame(++tick);
    EXPECT_EQ(restarts(), 1);
    EXPECT_FALSE(game.playing);

    StartRun();
    Frame(++tick);
    EXPECT_EQ(restarts(), 2);
    EXPECT_FALSE(game.playing);
    keyboard.Press(key_code::kEscape);
    Frame(++tick);
    EXPECT_EQ(state, gsPause);
}

TEST_F(TGameFixture, AFourthCollisionRestartsAtTheNextSteppingFrame) {
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    StartRun();
    game.clock.gameCollisions = 4;
    Frame(tick);  // no step: nothing happens yet
    EXPECT_TRUE(game.playing);
    Frame(++tick);
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.clock.gameCollisions, 0);
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "StopZoneSounds"), sound.calls.end());
}

// The player aids tell what happened: a death flashes and has its own sound,
// the collision limit says why the run starts over. Without them, neither.
TEST_F(TGameFixture, WithFeedbackADeathFlashesAndSoundsAndTheCollisionLimitSaysWhy) {
    for (const bool feedback : {false, true}) {
        SCOPED_TRACE(feedback ? "feedback on" : "feedback off");
        std::ofstream(dir.File("settings.ini")) << "[Video]\nfeedback=" << (feedback ? 1 : 0) << "\n";
        TLevelSpec spec = Room("VANTO", {0, 0});
        spec.lines = {{"DEATHFLOOR", {{-1000, -60}, {1000, -60}}}};
        WriteLevels({spec});
        game.NewGame();
        StartRun();
        sound.calls.clear();
        for (int i = 0; i < 40 && game.playing; ++i) Frame(++tick);
        ASSERT_FALSE(game.playing);
        EXPECT_EQ(this->feedback.Flashing(), feedback);
        const bool deathSound = std::find(sound.calls.begin(), sound.calls.end(),
                                          "PlayEffect " + std::to_string(effect_number::kDeath)) != sound.calls.end();
        EXPECT_EQ(deathSound, feedback);

        StartRun();
        game.clock.gameCollisions = TGame::kMaxCollisions + 1;
        Frame(++tick);
        EXPECT_FALSE(game.playing);
        EXPECT_EQ(this->feedback.Notice(), feedback ? "More than 3 collisions - back to the start" : "");
    }
}

// The Part's lines, and with the player aids on the same lines saying what
// they count.
TEST_F(TGameFixture, HudLines) {
    struct TCase {
        bool aids;
        std::vector<std::string> lines;
    };
    const TCase cases[] = {
        {false, {"10,50 Collisions: 0", "10,65 Time: 0:0:000", "10,80 TT: 0:0:000", "290,240 Press a key to play"}},
        {true,
         {"10,50 Collisions: 0/3 allowed", "10,65 Game time: 0:0:000", "10,80 Total play: 0:0:000",
          "244,310 Press a key to play"}},
    };
    WriteLevels({Room("VANTO", {0, 0})});
    for (const TCase& c : cases) {
        std::ofstream(dir.File("settings.ini")) << "[Video]\nfeedback=" << (c.aids ? 1 : 0) << "\n";
        game.NewGame();
        game.Draw(false);
        std::vector<std::string> lines;
        for (const auto& text : renderer.texts) {
            lines.push_back(std::to_string(text.x) + "," + std::to_string(text.y) + " " + text.text);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TGameFixture, EndlessChainOfEndZonesIsRefused) {
    TLevelSpec spec = Room("VANTO", {0, 0});
    spec.endBoxes = {{"END", {{-10, -10}, {10, 10}}}};
    WriteLevels({spec, spec});
    try {
        game.NewGame();
        FAIL() << "a list of levels that all end at their start must not load";
    } catch (const TLevelLoadError& error) {
        EXPECT_EQ(error.SceneResult(), TLevelLoadError::kEndlessChain);
    }
}

TEST_F(TGameFixture, LightListNearestPointLightFirst) {
    TLevelSpec spec = Room("VANTO", {0, 0});
    WriteLevels({spec});
    game.NewGame();
    TSceneLight sun = fixtures::Light("sun", 'D');
    TSceneLight far = fixtures::Light("far", 'O');
    far.position = {500, 0, 0};
    TSceneLight near = fixtures::Light("near", 'O');
    near.position = {30, 40, 0};
    TSceneLight dark = fixtures::Light("dark", 'O');
    dark.colour = {0, 0, 0};
    game.level.scene.lights = {far, near, dark, sun};
    game.BuildLightList();
    ASSERT_EQ(game.lightList.size(), 3u);
    EXPECT_EQ(game.lightList[0].index, 3);  // directional: distance 0
    EXPECT_EQ(game.lightList[1].index, 1);
    EXPECT_FLOAT_EQ(game.lightList[1].distance, 50.0f);
    EXPECT_EQ(game.lightList[2].index, 0);
}

// A restart ends the run: events still queued from before it belong to the
// ended run and change nothing in the fresh one, though every death counts.
TEST_F(TGameFixture, EventsOfARunEndedByARestartStayWithIt) {
    struct TCase {
        const char* name;
        std::vector<TGameEventKind> posted;  // oldest first
        int32_t deaths;
    };
    const TCase cases[] = {
        {"collision, then death", {kEventBallCollision, kEventBallDeath}, 1},
        {"hook death, then ball death", {kEventHookDeath, kEventBallDeath}, 1},
        {"ball death, then hook death", {kEventBallDeath, kEventHookDeath}, 1},
        {"death, collision, death", {kEventBallDeath, kEventBallCollision, kEventBallDeath}, 2},
        {"zone entered, then death", {kEventZoneEntered, kEventBallDeath}, 1},
        {"menu restart after a collision", {kEventBallCollision, kEventRestartLevel}, 0},
    };
    WriteLevels({Room("VANTO", {0, 0})});
    game.NewGame();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        game.deaths = 0;
        sound.calls.clear();
        for (TGameEventKind kind : c.posted) events.Post(kind);
        Frame(++tick);
        EXPECT_FALSE(game.playing);
        EXPECT_EQ(game.clock.gameCollisions, 0);
        EXPECT_TRUE(game.rope.attached);  // as the start gives it: the initial rope reached the ceiling
        EXPECT_EQ(game.deaths, c.deaths);
        EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "StopZoneSounds"), 1);
        EXPECT_EQ(std::count_if(sound.calls.begin(), sound.calls.end(),
                                [](const std::string& call) { return call.rfind("PlayZoneSound", 0) == 0; }),
                  0);
    }
}

// A deadly floor stored before a solid wall: the ball strikes the wall and
// then reaches the floor within one frame's steps.
TEST_F(TGameFixture, AWallStruckBeforeADeathInTheSameFrameIsNotCarriedIntoTheFreshRun) {
    TLevelSpec spec;
    spec.starts = {{"VANTO", {0, 0}}};
    spec.lines = {{"DEATHFLOOR", {{-100, -30}, {100, -30}}}, {"wall", {{10, -100}, {10, 100}}}};
    WriteLevels({spec});
    game.NewGame();
    StartRun();
    game.rope.Release();
    game.ball.velocity = {6, -4};
    std::vector<int32_t> handled;
    callbacks.onEvent = [&](const TGameEvent& event) { handled.push_back(event.kind); };
    Frame(++tick);
    ASSERT_NE(std::find(handled.begin(), handled.end(), kEventBallCollision), handled.end());
    ASSERT_NE(std::find(handled.begin(), handled.end(), kEventBallDeath), handled.end());
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.clock.gameCollisions, 0);
    EXPECT_GE(game.deaths, 1);  // the steps after the first touch may touch again
}

namespace {

// The same world stepped by the 64 Hz tick: settings.ini turns catch-up on,
// and the clock reads whole ticks.
struct TCatchUpFixture : TGameFixture {
    void WriteCatchUp(int ticks) {
        std::ofstream(dir.File("settings.ini")) << "[Physics]\ncatch_up=" << ticks << "\nrope_in=64\n";
    }
    // One frame at tick `n` of the system clock; input given before it is
    // stamped with `inputTick`'s time unless said otherwise.
    void FrameAtTick(int64_t n) {
        clock.tickCount = TickTimeOf(n);
        clock.counter = n * 15625;
        input.PollKeyboard();
        input.PollMouse();
        game.TickTimer();
        game.Update();
        game.HandleInput(state);
    }
    void Stamp(int64_t n) {
        keyboard.stamp = TickTimeOf(n);
        mouse.stamp = TickTimeOf(n);
    }
    void Start() {
        game.NewGame();
        callbacks.onTick = [this](int64_t n) { stepped.push_back(n); };
        Stamp(0);
        keyboard.Press(28);
        keyboard.Release(28);
        FrameAtTick(1);
        ASSERT_TRUE(game.playing);
        stepped.clear();
    }
    std::vector<int64_t> stepped;
};

}  // namespace

TEST_F(TCatchUpFixture, AFrameMakesUpTheTicksSinceTheLastUpToTheSetting) {
    WriteCatchUp(8);
    WriteLevels({Room("VANTO", {0, 0})});
    Start();
    FrameAtTick(1);  // the same tick: nothing
    EXPECT_TRUE(stepped.empty());
    FrameAtTick(4);
    EXPECT_EQ(stepped, (std::vector<int64_t>{2, 3, 4}));
    stepped.clear();
    FrameAtTick(104);  // a frame that took 1.5 s: the rest of the time is given up
    EXPECT_EQ(stepped, (std::vector<int64_t>{97, 98, 99, 100, 101, 102, 103, 104}));
}

TEST_F(TCatchUpFixture, ReelingMovesByTheTickNotByTheFrame) {
    WriteCatchUp(8);
    WriteLevels({Room("VANTO", {0, 0})});
    Start();
    const double length = game.rope.freeLength;
    Stamp(1);
    keyboard.Press(17);  // W: reel in, 64 units a second
    FrameAtTick(1);
    FrameAtTick(5);  // ticks 2 to 5 hold W
    EXPECT_DOUBLE_EQ(game.rope.freeLength, length - 4.0);
}

TEST_F(TCatchUpFixture, InputLandsOnTheTickItWasGivenIn) {
    WriteCatchUp(8);
    WriteLevels({Room("VANTO", {0, 0})});
    Start();
    FrameAtTick(12);  // the shot pause passes
    ASSERT_TRUE(game.clock.canShoot);
    std::vector<bool> flying;
    callbacks.onTick = [&](int64_t) { flying.push_back(game.rope.flying); };
    Stamp(14);
    mouse.Move(0, -100);
    mouse.SetButton(0, true);  // seen during tick 15
    FrameAtTick(16);
    EXPECT_EQ(flying, (std::vector<bool>{false, false, true, true}));
    EXPECT_NEAR(game.rope.shootBearing, 0.0, 1e-9);  // straight up at the cursor
}

TEST_F(TCatchUpFixture, AMenuInBetweenIsNeitherMadeUpNorPlayed) {
    WriteCatchUp(8);
    WriteLevels({Room("VANTO", {0, 0})});
    Start();
    game.Suspend();
    Stamp(2);
    keyboard.Press(88);  // F12 in the menu must not restart the level later
    keyboard.Release(88);
    input.PollKeyboard();
    input.PollMouse();
    FrameAtTick(500);
    EXPECT_EQ(stepped, std::vector<int64_t>{500});
    EXPECT_TRUE(game.playing);
}

TEST_F(TCatchUpFixture, WithOneTickThePartsFrameByFrameSteppingStays) {
    WriteCatchUp(1);
    WriteLevels({Room("VANTO", {0, 0})});
    Start();
    FrameAtTick(4);
    EXPECT_EQ(stepped, std::vector<int64_t>{4});
}
