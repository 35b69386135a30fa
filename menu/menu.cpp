#include "menu/menu.h"

#include "sim/record_keeper.h"
#include "sim/replay_viewer.h"

namespace {
constexpr int kScreenWidth = 800;
constexpr int kCursorSize = 32;  // the cursor picture on the 800 x 600 virtual screen
constexpr int kScreenHeight = 600;
}  // namespace

TMenu::TMenu() = default;

TMenu::~TMenu() {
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
    if (records_) recordsMenu_ = std::make_unique<TRecordsMenu>(*this, *records_);

    if (painter_) {
        cursorX = painter_->Width() / 2;
        cursorY = painter_->Height() / 2;
    }
    if (textureCache_) {
        // Only what the first frame shows: the start is as quick as can be.
        textureCache_->Get("Menu/background.png", textures.background);
        textureCache_->Get("Menu/MainMenu.png", textures.mainMenu);
        textureCache_->Get("Menu/cursor.png", textures.cursor);
    }
    gameMenuLoaded_ = creditsLoaded_ = false;
    mainMenu_->Init(textures);
    gameMenu_->Init(textures);
    creditsMenu_->Init(textures);
    current_ = mainMenu_.get();
}

void TMenu::SetRecords(TRecordKeeper* records, TReplayViewer* viewer) {
    records_ = records;
    viewer_ = viewer;
}

bool TMenu::RecordsShown() const { return records_ && viewer_ && records_->Settings().keep; }

void TMenu::Update(TGameState& state) {
    if (!input_ || !current_) return;
    if (input_->KeyPressed(key_code::kPrintScreen) && painter_) painter_->RequestScreenshot();
    if (input_->KeyPressed(key_code::kEscape)) {
        if (!current_->EscapeGoesBack()) {
            state = gsQuit;
        } else {
            Respond(maBack, state);
            return;
        }
    }

    const TMouseState mouse = input_->MouseState();
    mouseDX = mouse.x;
    mouseDY = mouse.y;
    // The cursor wraps around the screen's edges.
    cursorX += mouseDX;
    if (cursorX > kScreenWidth) cursorX -= kScreenWidth;
    else if (cursorX < 0) cursorX += kScreenWidth;
    cursorY += mouseDY;
    if (cursorY > kScreenHeight) cursorY -= kScreenHeight;
    else if (cursorY < 0) cursorY += kScreenHeight;

    current_->UpdateMouse();
    if (input_->KeyPressed(key_code::kUp)) current_->SelectPrevious();
    if (input_->KeyPressed(key_code::kDown)) current_->SelectNext();
    if (input_->KeyPressed(key_code::kLeft)) current_->StepLeft();
    if (input_->KeyPressed(key_code::kRight)) current_->StepRight();
    if (input_->KeyPressed(key_code::kEnter)) current_->Activate();

    TMenuAction action = maNone;
    current_->GetAction(action);
    Respond(action, state);
}

void TMenu::Respond(TMenuAction action, TGameState& state) {
    switch (action) {
        case maNewGame: state = gsNewGame; break;
        case maQuit: state = gsQuit; break;
        case maResume: state = gsPlaying; break;
        case maBack: ShowScreen(state == gsMenu ? kMainScreen : kGameScreen); break;
        case maOptions: ShowScreen(kOptionsScreen); break;
        case maCredits: ShowScreen(kCreditsScreen); break;
        case maRecords: ShowScreen(kRecordsScreen); break;
        case maWatch: Watch(state); break;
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
    std::string problem = "the record is gone";
    if (replay && viewer_->Start(*replay, line->title, problem)) {
        state = gsWatching;
        return;
    }
    recordsMenu_->SetProblem("The run cannot be shown: " + problem + ".");
}

void TMenu::LoadOnFirstShow(const char* file, TTextureHandle& texture, bool& tried, TBaseMenu& screen) {
    if (tried) return;
    tried = true;
    if (!textureCache_) return;
    textureCache_->Get(file, texture);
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
        default: break;
    }
    if (current_) current_->Reset();
}

void TMenu::Draw() {
    if (!painter_ || !current_) return;
    painter_->DrawBackground(textures.background);
    painter_->PrintText(10, 10, kVersionText);
    current_->Draw();
    // The cursor's picture is a reticle: its centre is the point that clicks.
    painter_->DrawImage(cursorX - kCursorSize / 2, cursorY - kCursorSize / 2, kCursorSize, kCursorSize,
                        textures.cursor);
}
