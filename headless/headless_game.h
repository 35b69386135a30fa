// The game world without a screen or a sound device: input comes from a
// script, time from a manual clock, and every frame runs the same calls as
// the main loop's playing state. Same script and files, same run.
//
// By default every script frame is one frame of the game and one tick of the
// system clock. With a frame rate set, the game's frames come at that rate
// instead: each script frame still lasts one tick of real time, its input
// arrives stamped with its own time, and the frames that fall within it run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/input.h"
#include "headless/scripted_input.h"
#include "shell/manual_clock.h"
#include "shell/settings_source.h"
#include "sim/game.h"
#include "headless/headless_services.h"
#include "headless/input_script.h"

class THeadlessGame {
public:
    // Plays with what `settings` answers now (kept: a headless run never
    // reads a file for its settings again) and reads the level list and
    // the levels relative to the current directory, like the game.
    explicit THeadlessGame(const ISettingsSource& settings, double tickMilliseconds = 15.625);

    // Draws on a real window instead of the recording renderer (not owned;
    // before NewGame): a benchmark or a test of what a player sees plays a
    // script through it. The clock, the input and the sound stay scripted.
    void DrawOn(IGameWindow& window, IGameRenderer& renderer, ITextureCache& textures);
    // Game frames per second; 0 (the default) is one frame per script frame.
    void SetFrameRate(int framesPerSecond) { framesPerSecond_ = framesPerSecond; }
    // Overrides [Physics] catch_up from the next NewGame on; 0 keeps the setting.
    void SetCatchUp(int ticks) { catchUpOverride_ = ticks; }
    // Called after every tick the world steps.
    void SetTickObserver(std::function<void(int64_t)> observer) { tickObserver_ = std::move(observer); }
    // With one set, each game frame is also drawn (into the recording
    // renderer) and the observer called after it, with TGame::Drawn() made.
    void SetFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    // The frame's time on the system clock, in milliseconds.
    double FrameMilliseconds() const { return static_cast<double>(clock_.counter) / 1000.0; }

    // Starts a new game, then skips to level `firstLevel` of the list (as if
    // the ones before were finished); throws TLevelLoadError, and
    // std::out_of_range for a level beyond the list. The level begins at its
    // default start, or with `entryId` >= 0 as if the level before had ended
    // in END<entryId>: at its START<entryId> when it has one.
    void NewGame(uint32_t firstLevel = 0, int32_t entryId = -1);
    // The next script frame: its input, then the game frames that fall within
    // it (input, Update, HandleInput each). Escape's pause is ignored.
    void Frame(const TScriptFrame& input);
    // With a frame rate set: the game frames after the last script frame
    // until its tick has been reached, as at one frame per script frame.
    void FinishScript();

    // One line of fixed-precision text describing the world after a frame;
    // `exact` prints every number as a hexadecimal float instead.
    std::string Describe(bool exact = false) const;
    // The simulated state after a tick, without the frame and the HUD's
    // clock, which follow real time: the same at every frame rate when the
    // world steps by ticks.
    std::string DescribeTick(int64_t tick, bool exact = false) const;
    // The latest game frame as drawn (with a frame observer set): "frame N
    // ms T drawn ball X Y view X Z blend B".
    std::string DescribeDrawn(bool exact = false) const;
    // The events handled during the latest script frame, as "kind/sample/slot/volume".
    const std::vector<std::string>& FrameEvents() const { return frameEvents_; }

    TGame& Game() { return *game_; }
    const TGame& Game() const { return *game_; }
    // Game frames run so far.
    int FrameNumber() const { return frame_; }
    int ScriptFrameNumber() const { return scriptFrame_; }
    const TRecordingSoundPlayer& Sound() const { return sound_; }

private:
    void DeliverInput(const TScriptFrame& input, uint32_t stamp);
    // The world's state from the level on, as both descriptions show it.
    std::string DescribeWorld(bool exact) const;
    void RunGameFrame();
    // The next frame at the set frame rate.
    void RunTimedFrame();

    double tickMilliseconds_;
    int framesPerSecond_ = 0;
    int catchUpOverride_ = 0;
    int frame_ = 0;
    int scriptFrame_ = 0;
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
    TFixedSettings settings_;
    TWorldCallbacks callbacks_;
    std::unique_ptr<TGame> game_;
    TGameState state_ = gsPlaying;
    bool releaseAtNextFrame_[2] = {false, false};
    std::vector<std::string> frameEvents_;
    std::function<void(int64_t)> tickObserver_;
    std::function<void()> frameObserver_;
};
