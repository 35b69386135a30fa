#include "menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "headless/scripted_input.h"
#include "shell/manual_clock.h"
#include "headless/headless_services.h"
#include "records/record_keeper.h"
#include "replay/replay_viewer.h"
#include "tests/support/temp_dir.h"

namespace {

// Turns each drawing call into one line of text, so a test can compare a whole frame or search it
// for a phrase. Texture handles are part of the line, which shows which sheet a title or button
// was drawn from.
class TRecordingPainter final : public IOverlayPainter {
public:
    void DrawImage(int x, int y, int w, int h, TTextureHandle t) const override {
        calls.push_back("image " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " t" + std::to_string(t));
    }
    void DrawBackground(TTextureHandle t) const override { calls.push_back("background t" + std::to_string(t)); }
    // The float rectangle is left out of the line here and for the buttons, so the tests pin
    // order, id, selection and sheet but not the place.
    void DrawMenuTitle(float, float, float, float, TTextureHandle t) const override {
        calls.push_back("title t" + std::to_string(t));
    }
    void DrawMenuButton(int id, bool selected, float, float, float, float, TTextureHandle t) const override {
        calls.push_back("button " + std::to_string(id) + (selected ? " selected" : "") + " t" + std::to_string(t));
    }
    void PrintText(int x, int y, std::string_view text) const override {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
    }
    // A fixed seven pixels a character makes the place of centred text predictable: 11 characters
    // are 77 wide.
    int TextWidth(std::string_view text) const override { return 7 * static_cast<int>(text.size()); }
    void DrawPanel(int x0, int y0, int x1, int y1, const TVec3f&, float) const override {
        calls.push_back("panel " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + "," +
                        std::to_string(y1));
    }
    void RequestScreenshot() override { ++screenshots; }
    // The real screen is 640x480, while the menus' virtual screen, in which the cursor moves, is
    // 800x600.
    int ScreenWidth() const override { return 640; }
    int ScreenHeight() const override { return 480; }

    // Mutable because the drawing methods are const and still have to record.
    mutable std::vector<std::string> calls;
    int screenshots = 0;
};

// The menus with scripted input and a recording painter.
struct TMenuDriver {
    // Fixtures with settings of their own call Configure before this, and the records are handed
    // over before Init; keep that order. With null records the menu is never told of any.
    void Start(TRecordKeeper* records = nullptr, TReplayViewer* viewer = nullptr) {
        input.Init(&keyboard, &mouse, &messages);
        if (records) menu.SetRecords(records, viewer);
        menu.Init(&painter, &input, &events, &textures);
    }
    // Input queued on the scripted devices takes effect only here. The poll has to come before the
    // update, or the menu would act on the previous frame's input. The update may change `state`,
    // which is how a test sees what a button did.
    void Frame() {
        input.PollKeyboard();
        input.PollMouse();
        menu.Update(state);
    }
    // Press and release both come before the one frame, so a tap has to count even though the key
    // is up again when the frame polls it.
    void Tap(int key) {
        keyboard.Press(key);
        keyboard.Release(key);
        Frame();
    }

    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    TEventQueue events;
    TRecordingPainter painter;
    TCountingTextureCache textures;
    // Declared after the painter, input, events and textures whose addresses Init receives, so it
    // is destroyed before them.
    TMenu menu;
    TGameState state = gsMenu;
};

struct TMenuFixture : ::testing::Test, TMenuDriver {
    TMenuFixture() { Start(); }
    // Moves the cursor to a virtual-screen point and optionally clicks there.
    void PointAt(int x, int y, bool click) {
        // The mouse reports relative moves, so the target is turned into a distance from where the
        // cursor is now.
        mouse.Move(x - menu.cursorX, y - menu.cursorY);
        mouse.SetButton(0, click);
        Frame();
        if (click) {
            // The button is released in a frame of its own; if it stayed down, the next click
            // would not be a new press.
            mouse.SetButton(0, false);
            Frame();
        }
    }
};

}  // namespace

TEST_F(TMenuFixture, InitLoadsWhatTheFirstFrameShowsAndCentresTheCursor) {
    EXPECT_EQ(textures.requests,
              (std::vector<std::string>{"Menu/background.png", "Menu/MainMenu.png", "Menu/cursor.png"}));
    // The middle of the 640x480 screen, not of the 800x600 virtual one; the forgiving setting
    // starts at 400,300 instead.
    EXPECT_EQ(menu.cursorX, 320);
    EXPECT_EQ(menu.cursorY, 240);
    EXPECT_EQ(menu.Current()->selection, 1);
}

// The in-game menu's sheet and the credits page load when their screen first
// shows, once, and the screen draws with them.
TEST_F(TMenuFixture, TheOtherPicturesLoadWhenTheirScreenFirstShows) {
    // Drops the requests made by Init, so the list below holds only what the screen changes load.
    // The return to the main screen and the second visit to the in-game one must add nothing.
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
    // The whole list is compared, so the order counts too: the background comes first and the
    // cursor last, on top of the rest. Button 3 is absent because no records are kept. Ids are not
    // selection numbers: the fourth button has id 5 but is selection 4. The cursor at 320,240 is
    // drawn from 304,224, half its 32 pixels up and to the left.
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
    // The pair has to cancel out, so this holds whether or not the sideways keys move the
    // selection.
    Tap(key_code::kLeft);
    Tap(key_code::kRight);
    EXPECT_EQ(menu.Current()->selection, 1);
}

TEST_F(TMenuFixture, MainMenuActions) {
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.Current()->selection, 1);  // the main menu stays current

    // No game loop runs here to act on the new state, so the test puts it back by hand before
    // going on.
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
    // Button heights are fractions of the 600-high virtual screen: 0.55 gives 330, so the
    // reticle's top left corner is at 384,314.
    const int quitY = static_cast<int>(0.55f * 600);  // the fourth button
    PointAt(400, quitY, false);
    menu.Draw();
    EXPECT_EQ(painter.calls.back(), "image 384," + std::to_string(quitY - 16) + " 32x32 t" +
                                        std::to_string(menu.textures.cursor));
    EXPECT_EQ(menu.Current()->selection, 4);
    // The fourth button, Quit, is still selected here. A click that fell through to the selection
    // would end the game, which the check on the state would show.
    PointAt(400, static_cast<int>(0.3f * 600), true);  // over the hint button
    EXPECT_EQ(menu.Current()->selection, 4);
    EXPECT_EQ(state, gsMenu);
    Tap(key_code::kUp);
    Tap(key_code::kUp);
    EXPECT_EQ(menu.Current()->selection, 1);  // 4, 3, then past 2
}

TEST_F(TMenuFixture, EscapeQuitsFromEveryScreen) {
    // With the default settings Escape ends the game even from the in-game menu of a paused level;
    // the forgiving setting resumes the level instead.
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
    // Showing the screen again puts the selection back on the first button, so the Down below is
    // counted from Resume.
    menu.ShowScreen(TMenu::kGameScreen);
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsPlaying);
    // The menu does not restart the level itself: it sets the state back to playing and leaves one
    // event in the queue for the game to handle.
    ASSERT_EQ(events.Count(), 1u);
    EXPECT_EQ(events.Pending()[0].kind, kEventRestartLevel);

    state = gsPaused;
    menu.ShowScreen(TMenu::kGameScreen);
    Tap(key_code::kDown);
    Tap(key_code::kDown);  // past the keys panel, which cannot be selected
    EXPECT_EQ(menu.Current()->selection, 4);
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsEndGame);
    // Leaving also switches the menus back to the main one, with its first button selected, and
    // the title drawn from the main sheet confirms it.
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

    // Quit is selected at this point, so a click that activated the selection instead of what lies
    // under the cursor would change the state below.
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
    // The move, the click and the key are queued together for a single frame. PointAt would not do
    // here, because it runs its own frames and would separate the click from Enter. Two events
    // would mean that the frame acted on each of them.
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
    // 5 + 795 = 800, which is still on the screen: the cursor wraps only beyond the edge, and then
    // by the whole width or height, so the overshoot is kept. 805 becomes 5, and -10 becomes 590.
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

namespace {

// The menus with [Menu] forgiving on.
struct TForgivingMenuFixture : TMenuFixture {
    TForgivingMenuFixture() {
        TMenuSettings settings;
        settings.forgiving = true;
        // The base fixture has already started the menu with the default settings, so it is
        // configured and then started a second time with the same devices.
        menu.Configure(settings);
        Start();
    }
    // The quit question's buttons, on the virtual screen.
    static constexpr int kYesX = 340, kNoX = 460, kButtonsY = 318;
};

// How the question is answered, and whether the game then ends.
struct TQuitAnswer {
    const char* name;
    // Takes the fixture as an argument, so one table of answers can serve both ways of opening the
    // question.
    std::function<void(TForgivingMenuFixture&)> answer;
    bool quits;
};

}  // namespace

TEST_F(TForgivingMenuFixture, TheReticleStartsInTheMiddleAndStopsAtTheEdges) {
    EXPECT_EQ(menu.cursorX, 400);
    EXPECT_EQ(menu.cursorY, 300);
    mouse.Move(1000, -1000);
    Frame();
    EXPECT_EQ(menu.cursorX, 800);
    EXPECT_EQ(menu.cursorY, 0);
    // The overshoot of the first move is not remembered: from 800,0 a small move back acts at once
    // and gives 795,7.
    mouse.Move(-5, 7);
    Frame();
    EXPECT_EQ(menu.cursorX, 795);
    EXPECT_EQ(menu.cursorY, 7);
}

// Escape goes one step back: from the paused menu to the level, from the credits to the main menu.
// Only the main menu, which has nothing behind it, opens the question, and even there the state
// does not change yet.
TEST_F(TForgivingMenuFixture, EscapeGoesBackInsteadOfQuitting) {
    menu.ShowScreen(TMenu::kGameScreen);
    state = gsPaused;
    Tap(key_code::kEscape);
    EXPECT_EQ(state, gsPlaying);  // the in-game menu: back to the level
    EXPECT_FALSE(menu.QuitQuestion().IsOpen());

    state = gsMenu;
    menu.ShowScreen(TMenu::kCreditsScreen);
    Tap(key_code::kEscape);
    EXPECT_EQ(menu.Current()->selection, 1);
    EXPECT_EQ(state, gsMenu);
    EXPECT_FALSE(menu.QuitQuestion().IsOpen());
    Tap(key_code::kEscape);  // the main menu asks
    EXPECT_EQ(state, gsMenu);
    EXPECT_TRUE(menu.QuitQuestion().IsOpen());
}

// From Escape or the Quit button, each way of answering: only a yes ends the
// game, and the question starts on no.
TEST_F(TForgivingMenuFixture, LeavingTheGameAsksOnce) {
    const TQuitAnswer answers[] = {
        {"Enter on the first choice", [](TForgivingMenuFixture& f) { f.Tap(key_code::kEnter); }, false},
        {"Escape", [](TForgivingMenuFixture& f) { f.Tap(key_code::kEscape); }, false},
        {"N", [](TForgivingMenuFixture& f) { f.Tap(key_code::kN); }, false},
        {"Y", [](TForgivingMenuFixture& f) { f.Tap(key_code::kY); }, true},
        {"Left, Enter",
         [](TForgivingMenuFixture& f) {
             // Yes stands to the left of No, and the question starts on No, so one Left is enough
             // to reach it.
             f.Tap(key_code::kLeft);
             f.Tap(key_code::kEnter);
         },
         true},
        {"a click on Yes", [](TForgivingMenuFixture& f) { f.PointAt(kYesX, kButtonsY, true); }, true},
        {"a click on No", [](TForgivingMenuFixture& f) { f.PointAt(kNoX, kButtonsY, true); }, false},
        {"a click beside the buttons", [](TForgivingMenuFixture& f) { f.PointAt(400, 450, true); }, false},
    };
    // Two ways of asking and seven answers make 14 rounds on the same menu, so each round has to
    // leave the question closed for the next.
    for (const bool byButton : {false, true}) {
        for (const TQuitAnswer& answer : answers) {
            SCOPED_TRACE(std::string(answer.name) + (byButton ? " after Quit" : " after Escape"));
            // The round before may have ended in gsQuit or with another button selected; both are
            // reset here.
            state = gsMenu;
            menu.ShowScreen(TMenu::kMainScreen);
            if (byButton) {
                // Up from the first button wraps round to the last.
                Tap(key_code::kUp);  // the last button, Quit
                Tap(key_code::kEnter);
            } else {
                Tap(key_code::kEscape);
            }
            ASSERT_TRUE(menu.QuitQuestion().IsOpen());
            // Starting on No means that a second Enter, pressed by habit after the Quit button,
            // keeps the game running.
            EXPECT_FALSE(menu.QuitQuestion().YesSelected());
            painter.calls.clear();
            menu.Draw();
            // The 11 characters are 77 pixels wide in this painter, and 320 less half of that,
            // rounded down to 38, is 282: the text is centred on the 640-wide screen.
            EXPECT_NE(std::find(painter.calls.begin(), painter.calls.end(), "text 282,196 Quit Vanto?"),
                      painter.calls.end());
            EXPECT_EQ(state, gsMenu);
            answer.answer(*this);
            EXPECT_EQ(state, answer.quits ? gsQuit : gsMenu);
            // A click beside the buttons leaves the question up; Escape closes it.
            if (menu.QuitQuestion().IsOpen()) Tap(key_code::kEscape);
            EXPECT_FALSE(menu.QuitQuestion().IsOpen());
        }
    }
}

namespace {

// The menus of a game directory that keeps records: a level list of three
// levels (one named twice), their pars, and a records folder.
struct TRecordsMenuFixture : ::testing::Test, TMenuDriver {
    // With `levelSelect`, the menus offer "Continue" and the level choice.
    explicit TRecordsMenuFixture(bool levelSelect = false)
        : cd(dir.Path()), records(dir.File("Records"), ShippedPlayRules()), viewer(clock, {}), progress(dir.File("Records")) {
        // Four entries but three levels: the first level comes back at the end and must not get a
        // second line in the menus.
        dir.Write("Levels/levels.m3u", "#EXTM3U\n#EXTINF:0,a\nLevels/01_first_swing.DME\n#EXTINF:0,b\n"
                                       "Levels/02_hook_shot.DME\n#EXTINF:0,c\nLevels/03_the_well.DME\n"
                                       "#EXTINF:0,a\nLevels/01_first_swing.DME\n");
        // The second level has no par, which the lists have to cope with. 62.25 seconds is over a
        // minute, so it also tests the minutes of the printed time.
        dir.Write("Levels/par.ini", "[Par]\n01_first_swing.DME=1.5\n03_the_well.DME=62.25\n");
        // The files only have to exist; their text is not a real level, and the menus list them
        // all the same.
        for (const char* level : {"01_first_swing", "02_hook_shot", "03_the_well"}) {
            dir.Write("Levels/" + std::string(level) + ".DME", "a level");
        }
        TRecordSettings settings;
        // Keeping records is what brings the records button into the main menu; with the setting
        // off, the button is missing even though the menu is given the keeper.
        settings.keep = true;
        records.Configure(settings);
        if (levelSelect) {
            // Has to come before Start below, like the other settings.
            TMenuSettings menuSettings;
            menuSettings.levelSelect = true;
            menu.Configure(menuSettings, &progress);
        }
        Start(&records, &viewer);
    }
    // The player's progress as the progress file says it.
    void Progress(const std::string& levels) {
        // The file is written anew each time, so a level that is not named in `levels` has no
        // progress, whatever an earlier call said.
        dir.Write("Records/progress.ini", "[Levels]\r\n" + levels);
        progress.Load();
    }
    // Looks for a part of a line among the calls recorded since the list was last cleared. Earlier
    // frames count as well, so clear the list before checking that something is absent.
    bool Printed(const std::string& words) const {
        return std::any_of(painter.calls.begin(), painter.calls.end(),
                           [&](const std::string& call) { return call.find(words) != std::string::npos; });
    }

    // The order of these members matters. The directory has to exist before `cd`, `records` and
    // `progress` are built from it, and the clock before the viewer. They are destroyed in
    // reverse, so the directory goes last.
    TTempDir dir;
    TScopedCurrentDir cd;
    TManualClock clock;
    TRecordKeeper records;
    TReplayViewer viewer;
    TLevelProgress progress;
};

struct TLevelChoiceFixture : TRecordsMenuFixture {
    // TEST_F builds its fixture without arguments, so the choice of settings needs a type of its
    // own.
    TLevelChoiceFixture() : TRecordsMenuFixture(true) {}
};

}  // namespace

// "Continue" comes first and starts at the furthest level reached; "New
// Game" at the first level.
TEST_F(TLevelChoiceFixture, ContinueStartsWhereThePlayerWas) {
    // The first level is finished and the second only reached, so "Continue" means the second.
    // ChosenLevel counts from 0, which makes that 1, while selections on the screens count from 1.
    Progress("01_first_swing.DME=finished\r\n02_hook_shot.DME=reached\r\n");
    menu.Draw();
    EXPECT_TRUE(Printed("button 6 selected"));
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.ChosenLevel(), 1u);

    state = gsMenu;
    // The main menu is still the current one after "Continue", with its first button selected, so
    // one Down reaches "New Game".
    Tap(key_code::kDown);
    Tap(key_code::kEnter);  // New Game
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.ChosenLevel(), 0u);
}

// The level choice lists each level once with its stage; an open level
// starts when chosen, a locked one says what opens it.
TEST_F(TLevelChoiceFixture, OpenLevelsStartAndLockedOnesSayWhy) {
    // The second level has no entry of its own: finishing the first is enough to open it. The
    // third stays locked because the second is not finished.
    Progress("01_first_swing.DME=finished\r\n");
    // Two steps down, past "Continue" and "New Game", to the level choice.
    Tap(key_code::kDown);
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    ASSERT_EQ(menu.Current(), menu.LevelsScreen());
    const std::vector<TLevelsMenu::TLine>& lines = menu.LevelsScreen()->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].stage, TLevelProgress::TStage::kFinished);
    EXPECT_EQ(lines[0].par, 1.5);
    EXPECT_TRUE(lines[1].open);
    EXPECT_FALSE(lines[2].open);
    EXPECT_EQ(menu.Current()->selection, 2);  // where "Continue" would start
    menu.Draw();
    EXPECT_TRUE(Printed("> 02 hook shot"));
    EXPECT_TRUE(Printed("locked"));

    Tap(key_code::kDown);
    Tap(key_code::kEnter);  // the third level is locked
    // A locked level leaves both the state and the screen as they were and only sets the message.
    // Its name there is the file name without the ending, with spaces for the underscores.
    EXPECT_EQ(state, gsMenu);
    EXPECT_NE(menu.LevelsScreen()->Problem().find("03 the well opens when"), std::string::npos);
    Tap(key_code::kUp);
    Tap(key_code::kEnter);
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.ChosenLevel(), 1u);
    // Starting a level also leaves the level screen, so the list is not the current screen when
    // the menus show again.
    EXPECT_NE(menu.Current(), menu.LevelsScreen());
}

// P on the records screen starts the chosen level, when it is open.
TEST_F(TLevelChoiceFixture, TheRecordsScreenStartsALevel) {
    // Without progress the first level is open all the same; otherwise a new player could start
    // nothing.
    Progress("");
    menu.ShowScreen(TMenu::kRecordsScreen);
    Tap(key_code::kDown);
    // P on a closed level must not start it, so the state stays as it was and the same key is
    // tried again one line up.
    Tap(key_code::kP);  // the second level is not open yet
    EXPECT_EQ(state, gsMenu);
    Tap(key_code::kUp);
    Tap(key_code::kP);
    EXPECT_EQ(state, gsNewGame);
    EXPECT_EQ(menu.ChosenLevel(), 0u);
}

TEST_F(TRecordsMenuFixture, TheMainMenuLeadsToTheRecordsAndEscapeComesBack) {
    menu.Draw();
    EXPECT_TRUE(Printed("button 3"));  // the records button
    // The records button stands second here, directly below New Game, so one Down reaches it.
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    ASSERT_EQ(menu.Current(), menu.RecordsScreen());
    Tap(key_code::kEscape);
    EXPECT_EQ(state, gsMenu);
    EXPECT_NE(menu.Current(), menu.RecordsScreen());
    Tap(key_code::kEscape);  // the main menu's Escape still quits
    EXPECT_EQ(state, gsQuit);
}

TEST_F(TRecordsMenuFixture, EachLevelIsListedOnceWithItsParAndRecord) {
    // Two kinds of unusable record: this one does not begin like a replay at all, while the next
    // has the right first eight letters and then ends. Each must give its own message. Both are
    // written before the screen is shown and reads the folder.
    dir.Write("Records/02_hook_shot.replay", "not a replay at all");
    dir.Write("Records/03_the_well.start2.replay", "VANTORUN");
    menu.ShowScreen(TMenu::kRecordsScreen);
    const std::vector<TRecordsMenu::TLine>& lines = menu.RecordsScreen()->Lines();
    // Three levels and one line more for the record of start 2, which follows the line of its own
    // level.
    ASSERT_EQ(lines.size(), 4u);
    // The records are read off the frame loop: the screen shows at once and
    // fills in as each is known (each frame asks again).
    const auto checking = [&] {
        return std::any_of(lines.begin(), lines.end(), [](const TRecordsMenu::TLine& line) { return line.checking; });
    };
    // Each Draw asks again for the records still being read, so the loop has to draw and not just
    // wait. The limit of 10000 frames, each at least a millisecond long, makes a check that never
    // ends fail instead of hanging the test.
    for (int frame = 0; frame < 10000 && checking(); ++frame) {
        menu.Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(checking());
    EXPECT_EQ(lines[0].title, "01 first swing");
    EXPECT_EQ(lines[0].par, 1.5);
    EXPECT_FALSE(lines[0].hasRecord);
    EXPECT_EQ(lines[1].title, "02 hook shot");
    // A negative par stands for a level that has none in par.ini.
    EXPECT_LT(lines[1].par, 0.0);
    EXPECT_NE(lines[1].problem.find("not a Vanto replay"), std::string::npos) << lines[1].problem;
    EXPECT_EQ(lines[3].title, "03 the well (start 2)");
    EXPECT_EQ(lines[3].startId, 2);
    EXPECT_NE(lines[3].problem.find("cut short"), std::string::npos) << lines[3].problem;

    menu.Draw();
    EXPECT_TRUE(Printed("> 01 first swing"));
    // Minutes, then seconds without a leading zero, then thousandths: 1.5 prints as 0:1.500, and
    // 62.25 as 1:2.250.
    EXPECT_TRUE(Printed(" 0:1.500"));
    EXPECT_TRUE(Printed(" 1:2.250"));
    EXPECT_TRUE(Printed("unusable"));
    // The first level has no record, so Enter must not change the state; the next frame drawn says
    // why.
    Tap(key_code::kEnter);  // nothing to watch
    EXPECT_EQ(state, gsMenu);
    painter.calls.clear();
    menu.Draw();
    EXPECT_TRUE(Printed("01 first swing has no record yet."));
    // The selection is still on the first of the four lines, so four steps down lead past the last
    // of them to the fifth choice.
    for (int i = 0; i < 4; ++i) Tap(key_code::kDown);
    Tap(key_code::kEnter);  // "Back"
    EXPECT_NE(menu.Current(), menu.RecordsScreen());
}

TEST_F(TRecordsMenuFixture, WithoutRecordsKeptTheMainMenuIsThePlainOne) {
    TRecordSettings off;
    records.Configure(off);
    // A second menu is needed because the fixture's own was started while records were kept. It
    // shares the painter, so the calls recorded so far are cleared before it draws.
    TMenu plain;
    plain.SetRecords(&records, &viewer);
    plain.Init(&painter, &input, &events, &textures);
    painter.calls.clear();
    plain.Draw();
    EXPECT_FALSE(Printed("button 3"));
}

namespace {

// Pads as the Controls screen meets them: a button pressed while a binding
// is chosen, and what the screen configures.
class TFakePads final : public IPadSource {
public:
    // Keeps the latest settings, so a test can see that a new binding reached the pads and not
    // only the file.
    void Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f) override {
        configuredKeys = keys;
        configuredPad = pad;
        ++configures;
    }
    void Frame(TPadMode, TVec2f) override {}
    bool TakeUnplugged() override { return false; }
    std::vector<std::string> TakeNotices() override { return {}; }
    void SetChoosing(bool on) override { choosing = on; }
    // Hands out a pressed button once, as the exchange empties it, and only while a choice is
    // open. A button set at any other time stays where it is and is not reported.
    std::optional<TPadButton> TakeChosenButton() override {
        if (!choosing) return std::nullopt;
        return std::exchange(pressed, std::nullopt);
    }
    size_t Count() const override { return 1; }

    bool choosing = false;
    std::optional<TPadButton> pressed;
    TKeySettings configuredKeys;
    TPadSettings configuredPad;
    int configures = 0;
};

struct TControlsMenuFixture : TMenuFixture {
    TControlsMenuFixture() {
        // Written first because the menu is given the path below. The file has one key and the
        // pads switched on, which matches the settings handed over in memory, where Swing left is
        // on 30 as well.
        settingsPath = dir.Write("settings.ini", "[Keys]\nleft=30\n[Pad]\npads=1\n");
        TMenuSettings settings;
        settings.forgiving = true;
        settings.controls = true;
        menu.Configure(settings);
        TPadSettings pad;
        pad.enabled = true;
        // Comes after Configure has turned the Controls screen on and before Start.
        menu.SetControls(&pads, settingsPath, TKeySettings{}, pad);
        Start();
    }
    // Chooses the line of `control` and answers with `answer`.
    void Choose(TControl control, const std::function<void()>& answer) {
        // Showing the screen selects its first line, so the control's number is also the count of
        // Downs to its line. This relies on the lines standing in the order of TControl; a control
        // inserted in only one of the two would send the tests to the wrong line.
        menu.ShowScreen(TMenu::kControlsScreen);
        for (size_t i = 0; i < static_cast<size_t>(control); ++i) Tap(key_code::kDown);
        // From here the screen waits for an answer, so what `answer` presses is taken as the new
        // binding and not as a menu key.
        Tap(key_code::kEnter);
        answer();
    }
    void ChooseKey(TControl control, int key) {
        Choose(control, [&] { Tap(key); });
    }
    void ChooseButton(TControl control, TPadButton button) {
        Choose(control, [&] {
            // The pad is not polled by Tap's keyboard, so the button is placed in the fake and one
            // frame lets the menu collect it.
            pads.pressed = button;
            Frame();
        });
    }
    const std::string& Said() const { return menu.ControlsScreen()->Problem(); }
    bool Printed(const std::string& words) const {
        return std::any_of(painter.calls.begin(), painter.calls.end(),
                           [&](const std::string& call) { return call.find(words) != std::string::npos; });
    }

    TTempDir dir;
    std::string settingsPath;
    TFakePads pads;
};

}  // namespace

TEST_F(TControlsMenuFixture, BothMenusLeadToTheControlsScreen) {
    // Main menu: New Game, Controls, Credits, Quit Game; in the in-game menu
    // Controls stands before Leave Game.
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    EXPECT_EQ(menu.Current(), menu.ControlsScreen());
    Tap(key_code::kEscape);
    EXPECT_NE(menu.Current(), menu.ControlsScreen());
    EXPECT_EQ(state, gsMenu);

    menu.ShowScreen(TMenu::kGameScreen);
    state = gsPaused;
    // Resume, Restart Level, then Controls: the keys panel cannot be selected, so two steps are
    // enough.
    Tap(key_code::kDown);
    Tap(key_code::kDown);
    Tap(key_code::kEnter);
    EXPECT_EQ(menu.Current(), menu.ControlsScreen());
    painter.calls.clear();
    menu.Draw();
    EXPECT_TRUE(Printed("> Shoot the hook"));
    // The first line shows the mouse button and the pad button of the same control side by side.
    EXPECT_TRUE(Printed("Left button"));
    EXPECT_TRUE(Printed("RT"));
    EXPECT_TRUE(Printed("pads plugged in: 1"));
}

TEST_F(TControlsMenuFixture, AKeyChosenIsBoundSavedAndInForce) {
    ChooseKey(TControl::kLeft, 44);  // Z
    EXPECT_EQ(Said(), "Swing left is on Z now.");
    // Read back from the file at once, since a binding is saved when it is chosen and not when the
    // screen is left.
    EXPECT_EQ(ReadKeySettings(settingsPath).left, 44);
    EXPECT_TRUE(menu.TakeControlsChanged());
    // Asking takes the change, so the game applies a new binding once and not in each frame.
    EXPECT_FALSE(menu.TakeControlsChanged());
    EXPECT_EQ(menu.KeysInForce().left, 44);
    EXPECT_EQ(pads.configuredKeys.left, 44);  // the pad's left plays the new key
    painter.calls.clear();
    menu.Draw();
    EXPECT_TRUE(Printed("> Swing left"));
    EXPECT_TRUE(Printed(" Z"));
}

TEST_F(TControlsMenuFixture, AKeyOrButtonTakenElsewhereIsSwappedAndTheGamesOwnKeysRefused) {
    struct TCase {
        const char* name;
        std::function<void(TControlsMenuFixture&)> choose;
        std::string said;
    };
    // The cases run in this order on one fixture and build on each other's bindings. A key or
    // button that is already in use changes places with the old one, so no control is left without
    // a binding and no two share one: Swing left takes D (32) and Swing right gets A (30).
    const std::vector<TCase> cases = {
        {"swap keys", [](TControlsMenuFixture& f) { f.ChooseKey(TControl::kLeft, 32); },
         "Swing left is on D now, and Swing right on A (swapped)."},
        {"swap buttons", [](TControlsMenuFixture& f) { f.ChooseButton(TControl::kLock, TPadButton::kA); },
         "Hold the aim is on A now, and Start the run on RB (swapped)."},
        {"Escape keeps", [](TControlsMenuFixture& f) { f.ChooseKey(TControl::kGhost, key_code::kEscape); },
         "Ghost on or off is as it was."},
        {"the game's key", [](TControlsMenuFixture& f) { f.ChooseKey(TControl::kGhost, key_code::kOutlines); },
         "H is the game's own key for the outlines; choose another."},
        {"a screenshot is no answer",
         [](TControlsMenuFixture& f) {
             // Two keys are pressed within one choice: the first takes a screenshot and leaves the
             // choice open, and the second is the answer.
             f.Choose(TControl::kGhost, [&] {
                 f.Tap(key_code::kPrintScreen);
                 f.Tap(key_code::kY);
             });
         },
         "Ghost on or off is on Y now."},
        {"a mouse control", [](TControlsMenuFixture& f) { f.ChooseKey(TControl::kShoot, 44); },
         "Shoot the hook stays on Left button; its pad button can change."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose(*this);
        EXPECT_EQ(Said(), c.said);
        // Leaves the Controls screen, so each case enters it afresh through Choose.
        Tap(key_code::kEscape);
    }
    // The file must hold the accepted changes only. The refused key, the Escape and the mouse
    // control leave no trace, and the ghost key is the Y from the screenshot case.
    const TKeySettings keys = ReadKeySettings(settingsPath);
    EXPECT_EQ(keys.left, 32);
    EXPECT_EQ(keys.right, 30);
    EXPECT_EQ(keys.ghost, key_code::kY);
    EXPECT_EQ(painter.screenshots, 1);
    const TPadSettings pad = ReadPadSettings(settingsPath);
    EXPECT_EQ(pad.Button(TControl::kLock), TPadButton::kA);
    EXPECT_EQ(pad.Button(TControl::kStartGame), TPadButton::kRightShoulder);
    // Once a choice has ended the pads must be told so, or the next button pressed in play would
    // be taken as an answer.
    EXPECT_FALSE(pads.choosing);
}

TEST_F(TControlsMenuFixture, WhileChoosingTheMenuKeysAreTheAnswerAndDefaultsComeBack) {
    ChooseKey(TControl::kUp, key_code::kDown);  // the arrow is the answer, not a move
    EXPECT_EQ(Said(), "Reel in is on Down now.");
    EXPECT_EQ(menu.Current(), menu.ControlsScreen());
    ChooseButton(TControl::kShoot, TPadButton::kX);
    EXPECT_EQ(ReadPadSettings(settingsPath).Button(TControl::kShoot), TPadButton::kX);

    menu.ShowScreen(TMenu::kControlsScreen);
    // One step for each control leads from the first line past the last control to the line after
    // them.
    for (size_t i = 0; i < kControlCount; ++i) Tap(key_code::kDown);
    Tap(key_code::kEnter);  // "Defaults"
    EXPECT_EQ(Said(), "The game's own keys and pad buttons are back.");
    EXPECT_EQ(ReadKeySettings(settingsPath).up, TKeySettings{}.up);
    // The trigger comes back in place of the X chosen above, which shows that the defaults are
    // saved to the file as well.
    EXPECT_EQ(ReadPadSettings(settingsPath).Button(TControl::kShoot), TPadButton::kRightTrigger);
    EXPECT_TRUE(ReadPadSettings(settingsPath).enabled);  // pads stay on
}

TEST_F(TControlsMenuFixture, AFileThatCannotBeWrittenIsSaidAndTheBindingStillActs) {
    std::filesystem::remove(settingsPath);
    // A directory in the file's place makes the write fail even for a user who may write anywhere,
    // which taking away write permission would not.
    std::filesystem::create_directory(settingsPath);
    ChooseKey(TControl::kLeft, 44);
    // rfind from position 0 asks whether the message starts with this text. The reason after it
    // comes from the system and differs between platforms, so it is not compared.
    EXPECT_EQ(Said().rfind("Swing left is on Z now. Not saved (" + settingsPath + ": ", 0), 0u) << Said();
    // The binding counts as changed although it was not saved, so it holds for the running game.
    EXPECT_TRUE(menu.TakeControlsChanged());
    EXPECT_EQ(menu.KeysInForce().left, 44);
}

TEST_F(TControlsMenuFixture, TheInGameHintsShowTheBindingsInForce) {
    // The control gets both a new key and a new pad button, because the in-game menu shows a hint
    // for each and both have to follow.
    ChooseKey(TControl::kReset, 19);  // R
    ChooseButton(TControl::kReset, TPadButton::kX);
    menu.TakeControlsChanged();
    menu.ShowScreen(TMenu::kGameScreen);
    painter.calls.clear();
    menu.Draw();
    // The hints are printed as text from the bindings, so they can change with them, which a
    // picture on the sheet could not.
    EXPECT_TRUE(Printed("R: restart the level"));
    EXPECT_TRUE(Printed("X: restart"));
}
