// The game world without a screen or a sound device: input comes from a
// script, time from a manual clock, and every frame runs the same calls as
// the main loop's playing state. Same script and files, same run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/input.h"
#include "input/scripted_input.h"
#include "shell/manual_clock.h"
#include "sim/game.h"
#include "sim/headless_services.h"
#include "sim/input_script.h"

class THeadlessGame {
public:
    // Reads settings and levels relative to the current directory, like the game.
    explicit THeadlessGame(double tickMilliseconds = 15.625);

    // Starts a new game, then skips to level `firstLevel` of the list (as if
    // the ones before were finished); throws TLevelLoadError, and
    // std::out_of_range for a level beyond the list. The level begins at its
    // default start, or with `entryId` >= 0 as if the level before had ended
    // in END<entryId>: at its START<entryId> when it has one.
    void NewGame(uint32_t firstLevel = 0, int32_t entryId = -1);
    // One frame: input, Update, HandleInput. Escape's pause is ignored.
    void Frame(const TScriptFrame& input);

    // One line of fixed-precision text describing the world after a frame.
    std::string Describe() const;
    // The events handled during the latest frame, as "kind/sample/slot/volume".
    const std::vector<std::string>& FrameEvents() const { return frameEvents_; }

    TGame& Game() { return *game_; }
    const TGame& Game() const { return *game_; }
    int FrameNumber() const { return frame_; }
    const TRecordingSoundPlayer& Sound() const { return sound_; }

private:
    double tickMilliseconds_;
    int frame_ = 0;
    TManualClock clock_;
    TScriptedKeyboard keyboard_;
    TScriptedMouse mouse_;
    TRecordingMessageBox messages_;
    TInput input_;
    TRecordingSoundPlayer sound_;
    TEventQueue events_;
    THeadlessWindow window_;
    TRecordingRenderer renderer_;
    TCountingTextureCache textures_;
    std::unique_ptr<TGame> game_;
    TGameState state_ = gsPlaying;
    bool releaseAtNextFrame_[2] = {false, false};
    std::vector<std::string> frameEvents_;
};
