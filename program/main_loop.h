// The single loop that drives the game: each pass either handles one window
// event or, while the window is not minimised, draws one frame of the current
// game state. The state is written by the loop, the menus and the game world;
// a change takes effect on the next pass.
#pragma once

#include "audio/sound.h"
#include "guide/level_hints.h"
#include "input/input.h"
#include "input/pad_source.h"
#include "menu/menu.h"
#include "shell/frame_target.h"
#include "shell/game_state.h"
#include "shell/message_box.h"
#include "shell/window_events.h"
#include "sim/game.h"
#include "replay/replay_viewer.h"

struct TLoopServices {
    IWindowEventSource* windowEvents = nullptr;
    IFrameTarget* frame = nullptr;
    TInput* input = nullptr;
    TSound* sound = nullptr;  // may be null: no music service
    TGame* game = nullptr;
    TMenu* menu = nullptr;
    IMessageBox* messages = nullptr;
    TReplayViewer* viewer = nullptr;  // may be null: no replays are watched
    TLevelHints* hints = nullptr;     // may be null: no hints are given
    IPadSource* pads = nullptr;       // may be null: no game pads
};

class TMainLoop {
public:
    // While minimised the loop waits this long for the next window event
    // instead of spinning.
    static constexpr uint32_t kMinimisedWaitMs = 100;

    explicit TMainLoop(const TLoopServices& services) : s_(services) {}

    // Runs passes until the game quits or the window closes; the exit code.
    int Run();
    // One pass; false when the loop ends after it.
    bool Pass();

    TGameState state = gsMenu;
    bool active = true;  // false while minimised
    int framesPresented = 0;

private:
    void HandleWindowEvent(const TWindowEvent& event);
    void Frame();
    // The pads' input into the keyboard and mouse, and what they have to say.
    void FramePads();
    // Back to the level after the Controls screen changed the bindings.
    void ResumeWithNewControls();
    // A level that cannot be loaded: tell the player and go back to the menu.
    void LevelLoadFailed(const TLevelLoadError& error);

    TLoopServices s_;
    bool quitting_ = false;
};
