// The menu manager: owns the screens and their textures, moves the cursor,
// hands keys and clicks to the current screen and turns the chosen action
// into a screen change or a new game state.
#pragma once

#include <memory>

#include "input/input.h"
#include "base/game_event.h"
#include "menu/controls_menu.h"
#include "menu/levels_menu.h"
#include "menu/menu_screens.h"
#include "menu/quit_question.h"
#include "menu/records_menu.h"
#include "menu/world_menu.h"
#include "shell/game_state.h"
#include "shell/settings.h"

class TBoardLink;
class TRecordKeeper;
class TReplayViewer;

class TMenu {
public:
    static constexpr const char* kVersionText = "Version: Release 1.0.1.0";
    enum TScreen {
        kMainScreen = 0,
        kGameScreen = 1,
        kOptionsScreen = 2,
        kCreditsScreen = 3,
        kRecordsScreen = 4,
        kLevelsScreen = 5,
        kControlsScreen = 6,
        kWorldScreen = 7,
    };

    TMenu();
    ~TMenu();

    // Loads the pictures the main menu's first frame shows through `textures`
    // (the menus' own cache, cleared when the manager goes) and builds the
    // screens; the in-game menu's sheet and the credits page are loaded when
    // their screen is first shown.
    void Init(IOverlayPainter* painter, TInput* input, TEventQueue* events, ITextureCache* textures);
    // Before Init: with records kept ([Records] keep), the main menu gets a
    // records button, whose screen lists them and plays a chosen one in
    // `viewer` (the game state then turns to gsWatching).
    void SetRecords(TRecordKeeper* records, TReplayViewer* viewer);
    // Before Init: the board the records go to (may be null); its answers are
    // handed over while the menus show, and the records screen offers it.
    void SetBoard(TBoardLink* board) { board_ = board; }
    TWorldMenu* WorldScreen() const { return worldMenu_.get(); }
    // Before Init: the [Menu] settings (the Part's menus without them), and
    // how far the player has come, which "Continue" and the level choice
    // read when `settings.levelSelect` is on (may be null: they are not
    // offered).
    void Configure(const TMenuSettings& settings, const TLevelProgress* progress = nullptr);
    const TMenuSettings& Settings() const { return settings_; }
    // "Continue" and the level choice are offered.
    bool LevelsChosen() const { return settings_.levelSelect && progress_ != nullptr; }
    // The list index of the level the next new game starts at.
    uint32_t ChosenLevel() const { return chosenLevel_; }
    // Before Init: the bindings and where they are saved, and the pads (may
    // be null); with [Menu] controls on, the Controls screen changes them.
    void SetControls(IPadSource* pads, std::string settingsPath, const TKeySettings& keys, const TPadSettings& pad);
    bool ControlsShown() const { return settings_.controls; }
    TControlsMenu* ControlsScreen() const { return controlsMenu_.get(); }
    // The pad's bindings as they stand now.
    const TPadSettings& PadSettings() const { return controlsMenu_ ? controlsMenu_->Pad() : pad_; }
    // True once after the Controls screen changed the bindings; the keys
    // in force are then the screen's.
    bool TakeControlsChanged();
    // The keys the game plays with, which the in-game menu lists.
    void SetKeysInForce(const TKeySettings& keys) { keysInForce_ = keys; }
    const TKeySettings& KeysInForce() const { return keysInForce_; }
    bool RecordsShown() const;
    TRecordsMenu* RecordsScreen() const { return recordsMenu_.get(); }
    TLevelsMenu* LevelsScreen() const { return levelsMenu_.get(); }
    void Update(TGameState& state);
    void Draw();
    void ShowScreen(int index);

    IOverlayPainter* Painter() const { return painter_; }
    TInput* Input() const { return input_; }
    TEventQueue* Events() const { return events_; }
    TBaseMenu* Current() const { return current_; }
    const TQuitQuestion& QuitQuestion() const { return quitQuestion_; }

    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t mouseDX = 0;
    int32_t mouseDY = 0;
    TMenuTextures textures;

private:
    void Respond(TMenuAction action, TGameState& state);
    // Escape: back to the level, back a screen, or the end of the game.
    void Escape(TGameState& state);
    void MoveCursor();
    void Watch(TGameState& state);
    // The world screen of the records screen's chosen level.
    void ShowWorld();
    // A new game from the level the current list screen has chosen, when
    // it is open.
    void PlayChosenLevel(TGameState& state);
    // Loads a picture not needed before its screen shows, once.
    void LoadOnFirstShow(const char* file, TTextureHandle& texture, bool& tried, TBaseMenu& screen);

    IOverlayPainter* painter_ = nullptr;
    TInput* input_ = nullptr;
    TEventQueue* events_ = nullptr;
    ITextureCache* textureCache_ = nullptr;
    std::unique_ptr<TMainMenu> mainMenu_;
    std::unique_ptr<TGameMenu> gameMenu_;
    std::unique_ptr<TOptionsMenu> optionsMenu_;
    std::unique_ptr<TCreditsMenu> creditsMenu_;
    std::unique_ptr<TRecordsMenu> recordsMenu_;
    std::unique_ptr<TLevelsMenu> levelsMenu_;
    std::unique_ptr<TControlsMenu> controlsMenu_;
    std::unique_ptr<TWorldMenu> worldMenu_;
    TBoardLink* board_ = nullptr;
    IPadSource* pads_ = nullptr;
    std::string settingsPath_;
    TKeySettings keys_;
    TPadSettings pad_;
    TRecordKeeper* records_ = nullptr;
    TReplayViewer* viewer_ = nullptr;
    TBaseMenu* current_ = nullptr;
    TMenuSettings settings_;
    const TLevelProgress* progress_ = nullptr;
    uint32_t chosenLevel_ = 0;
    TKeySettings keysInForce_;
    TQuitQuestion quitQuestion_;
    bool gameMenuLoaded_ = false;
    bool creditsLoaded_ = false;
};
