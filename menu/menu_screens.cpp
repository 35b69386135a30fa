#include "menu/menu_screens.h"

#include "menu/menu.h"

void TMainMenu::Init(const TMenuTextures& menuTextures) {
    TBaseMenu::Init(menuTextures);
    // The settings button only tells where the settings are made. With
    // records kept, their screen's button comes second.
    if (owner_.RecordsShown()) {
        BuildButtonScreen(menuTextures.mainMenu, {1, 3, 2, 4, 5}, 3);
    } else {
        BuildButtonScreen(menuTextures.mainMenu, {1, 2, 4, 5}, 2);
    }
}

void TMainMenu::GetAction(TMenuAction& action) {
    if (activated) {
        switch (SelectedId()) {
            case 1: action = maNewGame; break;
            case 3: action = maRecords; break;
            case 4: action = maCredits; break;
            case 5: action = maQuit; break;
            default: break;  // the settings button shows a hint and cannot be chosen
        }
    }
    activated = false;
}

void TGameMenu::Init(const TMenuTextures& menuTextures) {
    TBaseMenu::Init(menuTextures);
    // The third button only lists the keys.
    BuildButtonScreen(menuTextures.gameMenu, {1, 2, 3, 5}, 3);
}

void TGameMenu::GetAction(TMenuAction& action) {
    if (activated) {
        switch (selection) {
            case 1:
                action = maResume;
                break;
            case 2:
                // The game world restarts the level when it handles the
                // event in its next update, in this same pass.
                if (TEventQueue* events = owner_.Events()) events->Post(kEventRestartLevel);
                action = maResume;
                break;
            case 4:
                action = maLeaveGame;
                break;
            default:
                break;
        }
    }
    activated = false;
}

void TCreditsMenu::GetAction(TMenuAction& action) {
    if (activated) action = maBack;
    activated = false;
}

void TCreditsMenu::Draw() {
    if (IOverlayPainter* painter = owner_.Painter()) painter->DrawImage(0, 0, 800, 600, textures.credits);
}

void TCreditsMenu::UpdateMouse() {
    TInput* input = owner_.Input();
    if (input && input->MouseButtonPressed(0)) activated = true;
}
