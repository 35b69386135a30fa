/*
 * Turns window events and the shared game state into calls on the menu, the game, the pads and the
 * frame target. Events go first: a frame is drawn only on a pass that finds no event waiting, so a
 * resize or a quit takes effect before the next picture. The menu and the game write the next
 * state, and the switch in Frame acts on it a pass later. gsNewGame, gsPause and gsEndGame last
 * one frame each and lead on to another state, while quitting_ is what ends Run.
 */
#include "program/main_loop.h"

#include <cstdio>

#include "input/key_check.h"

int TMainLoop::Run() {
    while (Pass()) {
    }
    return 0;
}

bool TMainLoop::Pass() {
    TWindowEvent event;
    if (s_.windowEvents->NextWindowEvent(event)) {
        HandleWindowEvent(event);
        return !quitting_;
    }
    // While minimised nothing is polled, updated or presented. Restored turns active on again, and
    // it may come through this wait or through the check above.
    if (!active) {
        if (s_.windowEvents->WaitWindowEvent(event, kMinimisedWaitMs)) HandleWindowEvent(event);
        return !quitting_;
    }
    Frame();
    return !quitting_;
}

void TMainLoop::HandleWindowEvent(const TWindowEvent& event) {
    switch (event.kind) {
        case TWindowEventKind::Quit:
            quitting_ = true;
            break;
        case TWindowEventKind::Resized:
            s_.frame->Resize(event.width, event.height);
            break;
        case TWindowEventKind::FocusLost:
            s_.input->Unacquire(TInput::kBoth);
            // Only a level in play is paused; menus and a watched replay keep their state.
            // FocusGained does not undo this, so the player resumes from the in-game menu.
            if (state == gsPlaying) state = gsPause;
            break;
        case TWindowEventKind::FocusGained:
            s_.input->Acquire(TInput::kBoth);
            break;
        case TWindowEventKind::Minimised:
            active = false;
            break;
        case TWindowEventKind::Restored:
            active = true;
            break;
        case TWindowEventKind::FullScreenToggled:
            s_.frame->ToggleFullScreen();
            break;
    }
}

void TMainLoop::Frame() {
    // The pads go first because FramePads may turn gsPlaying into gsPause, which the switch below
    // then acts on in this same frame.
    if (s_.pads) FramePads();
    s_.input->PollKeyboard();
    s_.input->PollMouse();
    s_.frame->BeginFrame();
    if (s_.sound && !s_.sound->MusicStopped()) s_.sound->UpdateMusic();

    TGame& game = *s_.game;
    TMenu& menu = *s_.menu;
    // A level load error thrown in any state ends in LevelLoadFailed, and the frame is still
    // presented and counted.
    try {
        switch (state) {
            case gsMenu:
                menu.Update(state);
                menu.Draw();
                // A new game reads the bindings the Controls screen saved.
                menu.TakeControlsChanged();
                break;
            case gsPaused:
                game.TickTimer();
                game.Draw(true);
                menu.Update(state);
                menu.Draw();
                // The state is read after menu.Update, so gsPlaying here means that the player has
                // just resumed. While the menu stays open, the change flag is left untaken.
                if (state == gsPlaying && menu.TakeControlsChanged()) ResumeWithNewControls();
                break;
            case gsQuit:
                quitting_ = true;
                break;
            case gsNewGame:
                game.NewGame(menu.ChosenLevel());
                // The keys as the new game reads them, for the pads too.
                if (s_.pads) s_.pads->Configure(game.keys, menu.PadSettings(), TGame::CursorRange());
                // The new world is updated once but not drawn; drawing starts with gsPlaying on
                // the next pass.
                game.TickTimer();
                game.Update();
                state = gsPlaying;
                break;
            case gsPlaying:
                game.TickTimer();
                game.Update();
                game.HandleInput(state);
                game.Draw(false);
                if (s_.hints) s_.hints->Frame(game, *s_.input);
                break;
            case gsPause:
                state = gsPaused;
                game.TickTimer();
                game.Suspend();
                // The menu holds the attempt's keys from here on, and ResumeWithNewControls reads
                // them back through KeysInForce.
                menu.SetKeysInForce(game.keys);
                menu.ShowScreen(TMenu::kGameScreen);
                break;
            case gsEndGame:
                game.UnloadLevel();
                state = gsMenu;
                break;
            case gsWatching:
                // Escape, or the replay's end, returns to the records.
                if (s_.input->KeyPressed(key_code::kEscape) || !s_.viewer || !s_.viewer->Frame()) {
                    if (s_.viewer) s_.viewer->Stop();
                    state = gsMenu;
                    menu.ShowScreen(TMenu::kRecordsScreen);
                    // gsMenu is acted on only in the next pass, so the records screen is drawn
                    // here for the frame about to be presented.
                    menu.Draw();
                }
                break;
        }
    } catch (const TLevelLoadError& error) {
        LevelLoadFailed(error);
    }
    s_.frame->Present();
    ++framesPresented;
}

void TMainLoop::ResumeWithNewControls() {
    // An attempt keeps the keys it began with (its recording holds them), so
    // the new ones count from a new attempt: the level starts again.
    TGame& game = *s_.game;
    game.keys = s_.menu->KeysInForce();
    CheckKeys(game.keys);
    // The pads are configured after CheckKeys, so that they get the same bindings as the game.
    if (s_.pads) s_.pads->Configure(game.keys, s_.menu->PadSettings(), TGame::CursorRange());
    if (TEventQueue* events = game.Links().events) events->Post(kEventRestartLevel);
    s_.frame->ShowNotice("New controls: the level starts again with them.");
}

void TMainLoop::FramePads() {
    s_.pads->Frame(state == gsPlaying ? TPadMode::kPlay : TPadMode::kMenu, s_.game->cursorOffset);
    for (const std::string& notice : s_.pads->TakeNotices()) {
        std::fprintf(stderr, "vanto: %s\n", notice.c_str());
        s_.frame->ShowNotice(notice);
    }
    // A level whose pad went away waits in the in-game menu, as a player
    // who walked off would want.
    if (s_.pads->TakeUnplugged() && state == gsPlaying) {
        // TakeUnplugged stands first in the condition and so is called in every state, but only a
        // level in play is paused.
        const char* notice = "The pad was unplugged: the game waits until you come back.";
        std::fprintf(stderr, "vanto: %s\n", notice);
        s_.frame->ShowNotice(notice);
        state = gsPause;
    }
}

void TMainLoop::LevelLoadFailed(const TLevelLoadError& error) {
    if (s_.messages) s_.messages->Show(error.Describe(), "Vanto", TMessageButtons::Ok, TMessageIcon::Error);
    // What was loaded of the level is dropped before the menu takes over, with or without a
    // message box to tell the player.
    s_.game->UnloadLevel();
    state = gsMenu;
    s_.menu->ShowScreen(TMenu::kMainScreen);
}
