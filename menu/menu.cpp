/*
 * Builds the menu screens, feeds the current one with input and turns its action into another
 * screen or a new game state. The setters store what Init reads when it decides which optional
 * screens exist, so they must run first. Each Update moves the cursor, lets the current screen
 * react, collects one action and passes it to Respond. Levels to play are handed over as a list
 * index in chosenLevel_ together with the state gsNewGame.
 */
#include "menu/menu.h"

#include <algorithm>

#include "audio/playlist.h"
#include "shell/paths.h"
#include "sim/game.h"
#include "online/board_link.h"
#include "records/record_keeper.h"
#include "replay/replay_viewer.h"

namespace {
// The cursor lives in these virtual units whatever the window's size; code that works in window
// pixels has to scale it.
constexpr int kScreenWidth = 800;

// The stored paths of the level list, in its order.
std::vector<std::string> LevelListPaths() {
    // The list is read anew on each call, and a path's position in the result is the list index
    // that chosenLevel_ holds.
    TPlaylist levels;
    levels.Read(LevelListPath());
    std::vector<std::string> paths;
    for (const TPlaylistEntry& entry : levels.entries) paths.push_back(entry.path);
    return paths;
}
constexpr int kCursorSize = 32;  // the cursor picture on the 800 x 600 virtual screen
constexpr int kScreenHeight = 600;
}  // namespace

TMenu::TMenu() = default;

TMenu::~TMenu() {
    // The cache is only borrowed, and it is null when Init was never called or was given none.
    if (textureCache_) textureCache_->Clear();
}

void TMenu::Init(IOverlayPainter* painter, TInput* input, TEventQueue* events, ITextureCache* textureCache) {
    painter_ = painter;
    input_ = input;
    events_ = events;
    textureCache_ = textureCache;
    mainMenu_ = std::make_unique<TMainMenu>(*this);
    gameMenu_ = std::make_unique<TGameMenu>(*this);
    optionsMenu_ = std::make_unique<TOptionsMenu>(*this);
    creditsMenu_ = std::make_unique<TCreditsMenu>(*this);
    // Optional screens stay null when their part is off, so every use of them tests the pointer or
    // compares it with current_ first.
    if (records_) recordsMenu_ = std::make_unique<TRecordsMenu>(*this, *records_);
    if (recordsMenu_ && board_) {
        recordsMenu_->SetBoard(board_);
        worldMenu_ = std::make_unique<TWorldMenu>(*this, *board_);
    }
    if (LevelsChosen()) {
        // The level choice gets the keeper only under the same condition that shows the records
        // button; otherwise it lists levels without records.
        levelsMenu_ = std::make_unique<TLevelsMenu>(*this, *progress_, RecordsShown() ? records_ : nullptr);
    }
    if (settings_.controls) {
        controlsMenu_ = std::make_unique<TControlsMenu>(*this);
        controlsMenu_->Configure(pads_, settingsPath_, keys_, pad_);
    }

    if (settings_.forgiving) {
        cursorX = kScreenWidth / 2;
        cursorY = kScreenHeight / 2;
    } else if (painter_) {
        // Half the window's size in pixels, taken as virtual units.
        cursorX = painter_->ScreenWidth() / 2;
        cursorY = painter_->ScreenHeight() / 2;
    }
    if (textureCache_) {
        // Only what the first frame shows: the start is as quick as can be.
        textureCache_->Get("Menu/background.png", textures.background);
        textureCache_->Get("Menu/MainMenu.png", textures.mainMenu);
        textureCache_->Get("Menu/cursor.png", textures.cursor);
        // The main menu's Controls button is a row of the in-game menu's sheet.
        if (settings_.controls) {
            textureCache_->Get("Menu/GameMenu.png", textures.gameMenu);
        }
    }
    // With controls on, the in-game sheet was just loaded for the main menu, so its first show
    // must not load it again. Without them the flag stays false and ShowScreen loads the sheet.
    gameMenuLoaded_ = settings_.controls && textureCache_;
    creditsLoaded_ = false;
    // The textures must be loaded before this, because the main menu copies the sheet's handle
    // into its buttons. It also asks LevelsChosen, RecordsShown and ControlsShown which buttons to
    // build.
    mainMenu_->Init(textures);
    gameMenu_->Init(textures);
    creditsMenu_->Init(textures);
    current_ = mainMenu_.get();
}

void TMenu::Configure(const TMenuSettings& settings, const TLevelProgress* progress) {
    settings_ = settings;
    progress_ = progress;
}

void TMenu::SetControls(IPadSource* pads, std::string settingsPath, const TKeySettings& keys,
                        const TPadSettings& pad) {
    pads_ = pads;
    settingsPath_ = std::move(settingsPath);
    keys_ = keys;
    // The keys in force start as the stored bindings and are replaced when a change is taken from
    // the Controls screen or by SetKeysInForce.
    keysInForce_ = keys;
    pad_ = pad;
}

bool TMenu::TakeControlsChanged() {
    if (!controlsMenu_ || !controlsMenu_->TakeChanged()) return false;
    // Only the keys are copied here; PadSettings reads the pad's bindings straight from the
    // screen.
    keysInForce_ = controlsMenu_->Keys();
    return true;
}

void TMenu::SetRecords(TRecordKeeper* records, TReplayViewer* viewer) {
    records_ = records;
    viewer_ = viewer;
}

// A keeper alone is not enough: without a viewer or with keeping off, the records button is not
// offered.
bool TMenu::RecordsShown() const { return records_ && viewer_ && records_->Settings().keep; }

void TMenu::Update(TGameState& state) {
    // The board's answers while no level runs (a level's frames hand them over themselves).
    if (board_) board_->Poll();
    if (!input_ || !current_) return;
    if (input_->KeyPressed(key_code::kPrintScreen) && painter_) painter_->RequestScreenshot();
    // While the question is open it takes the whole frame: the cursor moves, but the screen below
    // gets no keys or clicks. Only a yes changes the state.
    if (quitQuestion_.IsOpen()) {
        MoveCursor();
        const auto answer = quitQuestion_.Update(*input_, cursorX, cursorY, mouseDX != 0 || mouseDY != 0);
        if (answer == TQuitQuestion::TAnswer::kYes) state = gsQuit;
        return;
    }
    // This comes before the Escape test, so a frame the Controls screen claims for its choice
    // cannot also leave the screen.
    if (current_ == controlsMenu_.get() && controlsMenu_->UpdateChoice()) return;
    if (input_->KeyPressed(key_code::kEscape)) {
        if (current_->EscapeGoesBack() || settings_.forgiving) {
            Escape(state);
            return;
        }
        state = gsQuit;
    }

    MoveCursor();
    // The mouse goes first, so an arrow key in the same frame steps on from the line under the
    // reticle, and Enter activates the final selection.
    current_->UpdateMouse();
    if (input_->KeyPressed(key_code::kUp)) current_->SelectPrevious();
    if (input_->KeyPressed(key_code::kDown)) current_->SelectNext();
    if (input_->KeyPressed(key_code::kLeft)) current_->StepLeft();
    if (input_->KeyPressed(key_code::kRight)) current_->StepRight();
    if (input_->KeyPressed(key_code::kEnter)) current_->Activate();

    TMenuAction action = maNone;
    // The action is fetched after all input, so a click and Enter take the same path; maNone
    // changes nothing in Respond.
    current_->GetAction(action);
    Respond(action, state);
}

void TMenu::MoveCursor() {
    const TMouseState mouse = input_->MouseState();
    // The movement is kept as well as added, since the list screens and the quit question use it
    // to tell a moving mouse from a resting one.
    mouseDX = mouse.x;
    mouseDY = mouse.y;
    cursorX += mouseDX;
    cursorY += mouseDY;
    if (settings_.forgiving) {
        // The cursor stops at the screen's edges.
        cursorX = std::clamp(cursorX, 0, kScreenWidth);
        cursorY = std::clamp(cursorY, 0, kScreenHeight);
        return;
    }
    // The cursor wraps around the screen's edges.
    if (cursorX > kScreenWidth) cursorX -= kScreenWidth;
    else if (cursorX < 0) cursorX += kScreenWidth;
    // A step over one edge comes in at the other: 610 becomes 10 and -5 becomes 595, while exactly
    // 600 stays.
    if (cursorY > kScreenHeight) cursorY -= kScreenHeight;
    else if (cursorY < 0) cursorY += kScreenHeight;
}

// Update comes here only when the screen goes back on Escape or the forgiving setting is on, so
// the later branches serve the forgiving menus. At the main menu Escape then asks before quitting.
void TMenu::Escape(TGameState& state) {
    if (current_->EscapeGoesBack()) {
        Respond(maBack, state);
    } else if (state == gsPaused) {
        state = gsPlaying;  // the in-game menu: back to the level
    } else if (current_ != mainMenu_.get()) {
        ShowScreen(kMainScreen);
    } else {
        Respond(maQuit, state);
    }
}

void TMenu::Respond(TMenuAction action, TGameState& state) {
    switch (action) {
        case maNewGame:
            chosenLevel_ = 0;
            state = gsNewGame;
            break;
        case maContinue:
            // Without progress the game starts at the first level of the list, index 0.
            chosenLevel_ = progress_ ? static_cast<uint32_t>(ContinueLevel(LevelListPaths(), *progress_)) : 0;
            state = gsNewGame;
            break;
        case maLevels: ShowScreen(kLevelsScreen); break;
        case maPlayLevel: PlayChosenLevel(state); break;
        case maQuit:
            if (settings_.forgiving) {
                quitQuestion_.Open();
            } else {
                state = gsQuit;
            }
            break;
        case maResume: state = gsPlaying; break;
        case maBack:
            // The world screen goes back to the records it was opened from.
            if (worldMenu_ && current_ == worldMenu_.get()) {
                ShowScreen(kRecordsScreen);
            } else {
                // Outside gsMenu a level is waiting behind the menu, so Back leads to the in-game
                // screen and not the main one.
                ShowScreen(state == gsMenu ? kMainScreen : kGameScreen);
            }
            break;
        case maOptions: ShowScreen(kOptionsScreen); break;
        case maCredits: ShowScreen(kCreditsScreen); break;
        case maRecords: ShowScreen(kRecordsScreen); break;
        case maControls: ShowScreen(kControlsScreen); break;
        case maWatch: Watch(state); break;
        case maWorld: ShowWorld(); break;
        case maLeaveGame:
            ShowScreen(kMainScreen);
            state = gsEndGame;
            break;
        default: break;
    }
}

void TMenu::Watch(TGameState& state) {
    const TRecordsMenu::TLine* line = recordsMenu_ ? recordsMenu_->Chosen() : nullptr;
    if (!line || !records_ || !viewer_) return;
    const TReplay* replay = records_->RecordReplay(line->levelPath, line->startId);
    // This text stands when no replay is found, because Start is then not called.
    std::string problem = "the record is gone";
    if (replay && viewer_->Start(*replay, line->title, problem)) {
        state = gsWatching;
        return;
    }
    recordsMenu_->SetProblem("The run cannot be shown: " + problem + ".");
}

void TMenu::ShowWorld() {
    const TRecordsMenu::TLine* line = recordsMenu_ ? recordsMenu_->Chosen() : nullptr;
    if (!line || !worldMenu_) return;
    // The world screen is given its level before ShowScreen makes it current and resets it.
    worldMenu_->Open(line->levelPath, line->startId, line->title);
    ShowScreen(kWorldScreen);
}

void TMenu::PlayChosenLevel(TGameState& state) {
    uint32_t listIndex = 0;
    if (current_ == levelsMenu_.get() && levelsMenu_ && levelsMenu_->Chosen()) {
        listIndex = levelsMenu_->Chosen()->listIndex;
    } else if (current_ == recordsMenu_.get() && recordsMenu_ && recordsMenu_->Chosen() && progress_) {
        const TRecordsMenu::TLine& line = *recordsMenu_->Chosen();
        // The records screen can name a level that is still locked, so the open levels are worked
        // out afresh. An index beyond the list is refused as well, and a refusal leaves both the
        // state and chosenLevel_ as they were.
        const std::vector<bool> open = OpenLevels(LevelListPaths(), *progress_, settings_.openAll);
        if (line.listIndex >= open.size() || !open[line.listIndex]) {
            recordsMenu_->SetProblem(line.title + " opens when the level before it is finished.");
            return;
        }
        listIndex = line.listIndex;
    } else {
        return;
    }
    chosenLevel_ = listIndex;
    // The main menu becomes current now, once the choice has been read from the list screen.
    ShowScreen(kMainScreen);
    state = gsNewGame;
}

void TMenu::LoadOnFirstShow(const char* file, TTextureHandle& texture, bool& tried, TBaseMenu& screen) {
    if (tried) return;
    // Set before the load, so a missing cache or picture is not tried again at every show.
    tried = true;
    if (!textureCache_) return;
    textureCache_->Get(file, texture);
    // `texture` is a field of `textures`, so the screen is initialised again to take over the
    // handle just filled in.
    screen.Init(textures);
}

void TMenu::ShowScreen(int index) {
    if (index == kGameScreen && gameMenu_) {
        LoadOnFirstShow("Menu/GameMenu.png", textures.gameMenu, gameMenuLoaded_, *gameMenu_);
    }
    if (index == kCreditsScreen && creditsMenu_) {
        LoadOnFirstShow("Menu/Credits.png", textures.credits, creditsLoaded_, *creditsMenu_);
    }
    switch (index) {
        case kMainScreen: current_ = mainMenu_.get(); break;
        case kGameScreen: current_ = gameMenu_.get(); break;
        case kOptionsScreen: current_ = optionsMenu_.get(); break;
        case kCreditsScreen: current_ = creditsMenu_.get(); break;
        case kRecordsScreen:
            if (recordsMenu_) current_ = recordsMenu_.get();
            break;
        case kLevelsScreen:
            if (levelsMenu_) current_ = levelsMenu_.get();
            break;
        case kControlsScreen:
            if (controlsMenu_) current_ = controlsMenu_.get();
            break;
        case kWorldScreen:
            if (worldMenu_) current_ = worldMenu_.get();
            break;
        default: break;
    }
    // The reset runs on every show. If the wanted optional screen does not exist, the current
    // screen stays and is the one reset.
    if (current_) current_->Reset();
}

void TMenu::Draw() {
    if (!painter_ || !current_) return;
    // Drawn from back to front: the quit question covers the screen, and the cursor comes last to
    // stay visible over both.
    painter_->DrawBackground(textures.background);
    painter_->PrintText(10, 10, kVersionText);
    current_->Draw();
    quitQuestion_.Draw(*painter_);
    // The cursor's picture is a reticle: its centre is the point that clicks.
    painter_->DrawImage(cursorX - kCursorSize / 2, cursorY - kCursorSize / 2, kCursorSize, kCursorSize,
                        textures.cursor);
}
