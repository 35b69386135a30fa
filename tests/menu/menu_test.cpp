#include "menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "input/scripted_input.h"
#include "sim/headless_services.h"

namespace {

class TRecordingPainter final : public IOverlayPainter {
public:
    void DrawImage(int x, int y, int w, int h, TTextureHandle t) const override {
        calls.push_back("image " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " t" + std::to_string(t));
    }
    void DrawBackground(TTextureHandle t) const override { calls.push_back("background t" + std::to_string(t)); }
    void DrawMenuTitle(float, float, float, float, TTextureHandle t) const override {
        calls.push_back("title t" + std::to_string(t));
    }
    void DrawMenuButton(int id, bool selected, float, float, float, float, TTextureHandle t) const override {
        calls.push_back("button " + std::to_string(id) + (selected ? " selected" : "") + " t" + std::to_string(t));
    }
    void PrintText(int x, int y, std::string_view text) const override {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
    }
    void RequestScreenshot() override { ++screenshots; }
    int Width() const override { return 640; }
    int Height() const override { return 480; }

    mutable std::vector<std::string> calls;
    int screenshots = 0;
};

struct TMenuFixture : ::testing::Test {
    TMenuFixture() {
        input.Init(&keyboard, &mouse, &messages);
        menu.Init(&painter, &input, &events, &textures);
    }
    void Frame() {
        input.PollKeyboard();
        input.PollMouse();
        menu.Update(state);
    }
    void Tap(int key) {
        keyboard.Press(key);
        keyboard.Release(key);
        Frame();
    }
    // Moves the cursor to a virtual-screen point and optionally clicks there.
    void PointAt(int x, int y, bool click) {
        mouse.Move(x - menu.cursorX, y - menu.cursorY);
        mouse.SetButton(0, click);
        Frame();
        if (click) {
            mouse.SetButton(0, false);
            Frame();
        }
    }

    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    TEventQueue events;
    TRecordingPainter painter;
    TCountingTextureCache textures;
    TMenu menu;
    TGameState state = gsMenu;
};

}  // namespace

TEST_F(TMenuFixture, InitLoadsWhatTheFirstFrameShowsAndCentresTheCursor) {
    EXPECT_EQ(textures.requests,
              (std::vector<std::string>{"Menu/background.png", "Menu/MainMenu.png", "Menu/cursor.png"}));
    EXPECT_EQ(menu.cursorX, 320);
    EXPECT_EQ(menu.cursorY, 240);
    EXPECT_EQ(menu.Current()->selection, 1);
}

// The in-game menu's sheet and the credits page load when their screen first
// shows, once, and the screen draws with them.
TEST_F(TMenuFixture, TheOtherPicturesLoadWhenTheirScreenFirstShows) {
    textures.requests.clear();
    menu.ShowScreen(TMenu::kGameScreen);
    menu.ShowScreen(TMenu::kMainScreen);
    menu.ShowScreen(TMenu::kGameScreen);
    menu.ShowScreen(TMenu::kCreditsScreen);
    EXPECT_EQ(textures.requests, (std::vector<std::string>{"Menu/GameMenu.png", "Menu/Credits.png"}));
    EXPECT_NE(menu.textures.gameMenu, 0u);
    menu.ShowScreen(TMenu::kGameScreen);
    painter.calls.clear();
    menu.Draw();
    EXPECT_NE(std::find(painter.calls.begin(), painter.calls.end(),
                        "title t" + std::to_string(menu.textures.gameMenu)),
              painter.calls.end());
}

TEST_F(TMenuFixture, DrawsBackgroundVersionButtonsAndCursor) {
    menu.Draw();
    const TTextureHandle sheet = menu.textures.mainMenu;
    const std::string s = " t" + std::to_string(sheet);
    EXPECT_EQ(painter.calls,
              (std::vector<std::string>{"background t" + std::to_string(menu.textures.background),
                                        "text 10,10 Version: Release 1.0.1.0", "title" + s, "button 1 selected" + s,
                                        "button 2" + s, "button 4" + s, "button 5" + s,
                                        "image 304,224 32x32 t" + std::to_string(menu.textures.cursor)}));
}

TEST_F(TMenuFixture, KeysWrapThroughTheButtons) {
    Tap(key_code::kUp);
    EXPECT_EQ(menu.Current()->selection, 4);
    Tap(key_code::kDown);
    EXPECT_EQ(menu.Current()->selection, 1);
    Tap(key_code::kLeft);
    Tap(key_code::kRight);
    EXPECT_EQ(menu.Current()->selection, 1);
}

TEST_F(TMenuFixture, MainMenuActions) {
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.Current()->selection, 1);  // the main menu stays current

    state = gsMenu;
    Tap(key_code::kDown);  // past the hint button, which cannot be selected
    EXPECT_EQ(menu.Current()->selection, 3);
    Tap(key_code::kEnter);  // credits
    EXPECT_EQ(menu.Current()->selection, 1);
    PointAt(5, 5, true);  // a click anywhere returns
    EXPECT_EQ(state, gsMenu);
    Tap(key_code::kUp);
    EXPECT_EQ(menu.Current()->selection, 4);  // back on the main menu, reset to the first then up wraps

    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsQuit);
}

// The cursor's picture is a reticle centred on the cursor's point, which is
// where a click lands; a button that only shows a hint is never selected.
TEST_F(TMenuFixture, TheReticlesCentreClicksAndHintsAreNeverSelected) {
    const int quitY = static_cast<int>(0.55f * 600);  // the fourth button
    PointAt(400, quitY, false);
    menu.Draw();
    EXPECT_EQ(painter.calls.back(), "image 384," + std::to_string(quitY - 16) + " 32x32 t" +
                                        std::to_string(menu.textures.cursor));
    EXPECT_EQ(menu.Current()->selection, 4);
    PointAt(400, static_cast<int>(0.3f * 600), true);  // over the hint button
    EXPECT_EQ(menu.Current()->selection, 4);
    EXPECT_EQ(state, gsMenu);
    Tap(key_code::kUp);
    Tap(key_code::kUp);
    EXPECT_EQ(menu.Current()->selection, 1);  // 4, 3, then past 2
}

TEST_F(TMenuFixture, EscapeQuitsFromEveryScreen) {
    menu.ShowScreen(TMenu::kGameScreen);
    state = gsPaused;
    Tap(key_code::kEscape);
    EXPECT_EQ(state, gsQuit);
}

TEST_F(TMenuFixture, InGameMenuResumeRestartAndLeave) {
    menu.ShowScreen(TMenu::kGameScreen);
    state = gsPaused;
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsPlaying);

    state = gsPaused;
    menu.ShowScreen(TMenu::kGameScreen);
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsPlaying);
    ASSERT_EQ(events.Count(), 1u);
    EXPECT_EQ(events.Pending()[0].kind, kEventRestartLevel);

    state = gsPaused;
    menu.ShowScreen(TMenu::kGameScreen);
    Tap(key_code::kDown);
    Tap(key_code::kDown);  // past the keys panel, which cannot be selected
    EXPECT_EQ(menu.Current()->selection, 4);
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsEndGame);
    EXPECT_EQ(menu.Current()->selection, 1);
    menu.Draw();
    EXPECT_NE(std::find(painter.calls.begin(), painter.calls.end(),
                        "title t" + std::to_string(menu.textures.mainMenu)),
              painter.calls.end());
}

TEST_F(TMenuFixture, HoverSelectsAndClickActivates) {
    PointAt(400, static_cast<int>(0.43f * 600), false);  // over the third button
    EXPECT_EQ(menu.Current()->selection, 3);
    EXPECT_EQ(state, gsMenu);
    Tap(key_code::kDown);  // the keys go on from the hovered button
    EXPECT_EQ(menu.Current()->selection, 4);

    PointAt(400, static_cast<int>(0.1f * 600), true);  // a click on the title changes nothing
    EXPECT_EQ(menu.Current()->selection, 4);
    PointAt(30, 500, true);  // nor a click outside every button
    EXPECT_EQ(state, gsMenu);

    PointAt(400, static_cast<int>(0.2f * 600), true);
    EXPECT_EQ(state, gsNewGame);
}

TEST_F(TMenuFixture, EnterAndClickInOneFrameActivateOnce) {
    menu.ShowScreen(TMenu::kGameScreen);
    state = gsPaused;
    Tap(key_code::kDown);  // Restart Level
    mouse.Move(400 - menu.cursorX, static_cast<int>(0.3f * 600) - menu.cursorY);
    mouse.SetButton(0, true);
    keyboard.Press(key_code::kEnter);
    Frame();
    EXPECT_EQ(events.Count(), 1u);
}

TEST_F(TMenuFixture, CursorWrapsAroundTheEdges) {
    mouse.Move(485, 0);  // 320 + 485 = 805
    Frame();
    EXPECT_EQ(menu.cursorX, 5);
    mouse.Move(795, 0);  // exactly 800 stays
    Frame();
    EXPECT_EQ(menu.cursorX, 800);
    mouse.Move(0, -250);  // 240 - 250 = -10
    Frame();
    EXPECT_EQ(menu.cursorY, 590);
}

TEST_F(TMenuFixture, PrintScreenRequestsAScreenshot) {
    Tap(key_code::kPrintScreen);
    EXPECT_EQ(painter.screenshots, 1);
}
