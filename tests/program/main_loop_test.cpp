#include "program/main_loop.h"

#include <gtest/gtest.h>

#include <deque>

#include "audio/audio_device.h"
#include "headless/scripted_input.h"
#include "level/scene_writer.h"
#include "shell/manual_clock.h"
#include "headless/headless_services.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Hands out events in the order they were pushed. Waiting ignores the timeout and returns at once
// even with nothing pending, so a minimised loop cannot hang the test; the count shows that it
// waited.
class TScriptedWindowEvents final : public IWindowEventSource {
public:
    bool NextWindowEvent(TWindowEvent& event) override {
        if (pending.empty()) return false;
        event = pending.front();
        pending.pop_front();
        return true;
    }
    bool WaitWindowEvent(TWindowEvent& event, uint32_t) override {
        ++waits;
        return NextWindowEvent(event);
    }
    std::deque<TWindowEvent> pending;
    int waits = 0;
};

// Counts begun and presented frames separately, so a test can tell that no frame was left
// unfinished.
class TCountingFrames final : public IFrameTarget {
public:
    void BeginFrame() override { ++begun; }
    void Present() override { ++presented; }
    void Resize(int w, int h) override {
        width = w;
        height = h;
    }
    void ToggleFullScreen() override { ++toggles; }
    void ShowNotice(std::string text) override { notices.push_back(std::move(text)); }
    int begun = 0;
    std::vector<std::string> notices;
    int toggles = 0;
    int presented = 0;
    int width = 0;
    int height = 0;
};

class TNullPainter final : public IOverlayPainter {
public:
    void DrawImage(int, int, int, int, TTextureHandle) const override {}
    void DrawBackground(TTextureHandle) const override {}
    void DrawMenuTitle(float, float, float, float, TTextureHandle) const override {}
    void DrawMenuButton(int, bool, float, float, float, float, TTextureHandle) const override {}
    void PrintText(int, int, std::string_view) const override {}
    // Seven pixels for each byte, so a layout that measures text gets stable widths without a
    // font: "Menu" is 28.
    int TextWidth(std::string_view text) const override { return 7 * static_cast<int>(text.size()); }
    void DrawPanel(int, int, int, int, const TVec3f&, float) const override {}
    void RequestScreenshot() override {}
    int ScreenWidth() const override { return 640; }
    int ScreenHeight() const override { return 480; }
};

// Member order matters: the directory exists before it becomes the current one, and the clock
// before the game that takes it. The loop comes last and so is destroyed first, while the services
// it points to are still alive.
struct TLoopFixture : ::testing::Test {
    TLoopFixture() : cd(dir.Path()), game(clock) {
        std::filesystem::create_directories(dir.Path() / "Levels");
        TScene scene;
        // This helper also serves as the sign that the level is loaded: the list is empty again
        // after leaving the game.
        scene.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
        scene.shapes.push_back(fixtures::Shape("ceiling", {fixtures::Spline({{-500, 0, 200}, {500, 0, 200}})}));
        SaveScene(scene, dir.File("Levels/a.DME"));
        // The list spells the path with a backslash, while the file was saved under a forward
        // slash.
        WritePlaylist(dir.File("Levels/levels.m3u"), {{"Levels\\a.DME", "a", 0}});

        input.Init(&keyboard, &mouse, &messages);
        TGameLinks links;
        links.input = &input;
        links.sound = &sound;
        links.events = &events;
        links.window = &window;
        links.renderer = &renderer;
        links.levelTextures = &textures;
        game.SetLinks(links);
        menu.Init(&painter, &input, &events, &menuTextures);

        TLoopServices services;
        services.windowEvents = &windowEvents;
        services.frame = &frames;
        services.input = &input;
        services.game = &game;
        services.menu = &menu;
        services.messages = &messages;
        loop = std::make_unique<TMainLoop>(services);
    }
    // One pass that draws a frame (no window event pending).
    void Frame() {
        clock.tickCount += 16;
        // A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(loop->Pass());
    }
    // The key is already up when the pass runs, so the tap has to count through its recorded
    // press, not through a key still held.
    void Tap(int key) {
        keyboard.Press(key);
        keyboard.Release(key);
        Frame();
    }

    TTempDir dir;
    TScopedCurrentDir cd;
    TManualClock clock;
    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    TRecordingSoundPlayer sound;
    TEventQueue events;
    THeadlessWindow window;
    TRecordingRenderer renderer;
    TCountingTextureCache textures;
    TCountingTextureCache menuTextures;
    TNullPainter painter;
    TGame game;
    TMenu menu;
    TScriptedWindowEvents windowEvents;
    TCountingFrames frames;
    std::unique_ptr<TMainLoop> loop;
};

}  // namespace

// A key only sets the next state; the pass after it does the work. Enter gives gsNewGame, and the
// following frame loads the level and gives gsPlaying. Pausing and leaving take two passes in the
// same way.
TEST_F(TLoopFixture, NewGamePausePlayAndLeave) {
    Tap(key_code::kEnter);  // main menu: New Game
    EXPECT_EQ(loop->state, gsNewGame);
    Frame();  // the new-game pass loads the level and draws nothing
    EXPECT_EQ(loop->state, gsPlaying);
    EXPECT_EQ(game.levelList.Count(), 1u);
    EXPECT_TRUE(renderer.texts.empty());  // one black frame
    Frame();
    EXPECT_FALSE(renderer.texts.empty());

    Tap(key_code::kEscape);
    EXPECT_EQ(loop->state, gsPause);
    Frame();
    EXPECT_EQ(loop->state, gsPaused);
    EXPECT_EQ(menu.Current()->selection, 1);

    Tap(key_code::kUp);  // wraps to the fourth button: Leave Game
    Tap(key_code::kEnter);
    EXPECT_EQ(loop->state, gsEndGame);
    Frame();
    EXPECT_EQ(loop->state, gsMenu);
    EXPECT_TRUE(game.level.scene.helpers.empty());  // unloaded

    Tap(key_code::kEscape);  // Escape in a menu ends the program
    EXPECT_EQ(loop->state, gsQuit);
    EXPECT_FALSE(loop->Pass());
    // Holds over the whole run, the black loading frame and the quitting pass included.
    EXPECT_EQ(frames.presented, frames.begun);
}

TEST_F(TLoopFixture, FocusLossPausesAndMinimisingStopsDrawing) {
    // Skips the menu: the next frame loads the level as if New Game had been chosen.
    loop->state = gsNewGame;
    Frame();
    windowEvents.pending.push_back({TWindowEventKind::FocusLost});
    EXPECT_TRUE(loop->Pass());
    EXPECT_EQ(loop->state, gsPause);
    EXPECT_FALSE(keyboard.acquired);

    windowEvents.pending.push_back({TWindowEventKind::FocusGained});
    EXPECT_TRUE(loop->Pass());
    EXPECT_TRUE(keyboard.acquired);
    EXPECT_EQ(loop->state, gsPause);  // stays paused

    windowEvents.pending.push_back({TWindowEventKind::Minimised});
    EXPECT_TRUE(loop->Pass());
    const int drawn = frames.begun;
    EXPECT_TRUE(loop->Pass());
    EXPECT_TRUE(loop->Pass());
    EXPECT_EQ(frames.begun, drawn);  // no polling, no drawing
    // Three passes but two waits: the first found the Minimised event already pending.
    EXPECT_EQ(windowEvents.waits, 2);  // it waits instead of spinning

    windowEvents.pending.push_back({TWindowEventKind::Restored});
    EXPECT_TRUE(loop->Pass());
    Frame();
    // Only the frame after the Restored event adds to the count.
    EXPECT_EQ(frames.begun, drawn + 1);

    windowEvents.pending.push_back({TWindowEventKind::Resized, 800, 500});
    EXPECT_TRUE(loop->Pass());
    EXPECT_EQ(frames.width, 800);
    EXPECT_EQ(frames.height, 500);

    windowEvents.pending.push_back({TWindowEventKind::Quit});
    EXPECT_FALSE(loop->Pass());
    // Once quit, running the loop ends at once with exit code 0.
    EXPECT_EQ(loop->Run(), 0);
}

TEST_F(TLoopFixture, AnUnloadableLevelTellsThePlayerAndReturnsToTheMenu) {
    // Overwrites the level after the list was written, so the entry is still found and only
    // loading it fails.
    dir.Write("Levels/a.DME", "broken");
    Tap(key_code::kEnter);
    Frame();
    EXPECT_EQ(loop->state, gsMenu);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("Levels/a.DME"), std::string::npos);
    EXPECT_EQ(menu.Current()->selection, 1);
    Frame();  // the menu works on
    EXPECT_EQ(loop->state, gsMenu);
}
