// The menu manager: owns the screens and their textures, moves the cursor,
// hands keys and clicks to the current screen and turns the chosen action
// into a screen change or a new game state.
#pragma once

#include <memory>

#include "input/input.h"
#include "menu/menu_screens.h"
#include "menu/records_menu.h"
#include "shell/game_state.h"
#include "base/game_event.h"

class TRecordKeeper;
class TReplayViewer;

class TMenu {
public:
    static constexpr const char* kVersionText = "Version: Release 1.0.1.0";
    enum TScreen { kMainScreen = 0, kGameScreen = 1, kOptionsScreen = 2, kCreditsScreen = 3, kRecordsScreen = 4 };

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
    bool RecordsShown() const;
    TRecordsMenu* RecordsScreen() const { return recordsMenu_.get(); }
    void Update(TGameState& state);
    void Draw();
    void ShowScreen(int index);

    IOverlayPainter* Painter() const { return painter_; }
    TInput* Input() const { return input_; }
    TEventQueue* Events() const { return events_; }
    TBaseMenu* Current() const { return current_; }

    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t mouseDX = 0;
    int32_t mouseDY = 0;
    TMenuTextures textures;

private:
    void Respond(TMenuAction action, TGameState& state);
    void Watch(TGameState& state);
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
    TRecordKeeper* records_ = nullptr;
    TReplayViewer* viewer_ = nullptr;
    TBaseMenu* current_ = nullptr;
    bool gameMenuLoaded_ = false;
    bool creditsLoaded_ = false;
};
