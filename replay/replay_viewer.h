// Watching a replay in the game window: the recorded run played at the pace
// it was recorded, drawn with the game's own renderer, with a line saying
// what is shown. The main loop gives it the frames while the player watches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/clock_source.h"
#include "base/game_services.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"

class TReplayViewer {
public:
    // After the run reaches its end, it stays on screen this long.
    static constexpr uint32_t kHoldMilliseconds = 2000;
    // A longer stretch between two recorded frames (the recording player
    // away in a menu, a stalled machine) is shown as this long, and so is a
    // longer stall of the watching machine: watching never stands still.
    static constexpr uint32_t kLongestGapMilliseconds = 250;

    struct TLinks {
        IGameWindow* window = nullptr;
        IGameRenderer* renderer = nullptr;
        ITextureCache* levelTextures = nullptr;
        // What draws over the replay's world as over the player's (the
        // player aids and the HUD); not owned.
        std::vector<IWorldObserver*> observers;
    };

    TReplayViewer(IClockSource& clock, const TLinks& links) : clock_(&clock), links_(links) {}
    ~TReplayViewer();

    // Starts showing `replay` (copied), titled `title`; false, with the
    // reason, when its level cannot be loaded.
    bool Start(const TReplay& replay, const std::string& title, std::string& problem);
    // One frame: the replay played up to the time since it started, then
    // drawn. False once it is over (and held), when the viewer stops.
    bool Frame();
    void Stop();
    bool Active() const { return player_ != nullptr; }
    // The world being shown; null when nothing is.
    const TGame* Game() const { return player_ ? &player_->Game() : nullptr; }

private:
    // Plays the recorded frames whose time has come by `shown_`.
    void PlayDueFrames(uint32_t now);

    IClockSource* clock_;
    TLinks links_;
    std::unique_ptr<TReplay> replay_;
    std::unique_ptr<TReplayPlayer> player_;
    std::string title_;
    // The watching clock at the previous frame, and how much of the
    // recording's time has been shown: both in milliseconds, the recording's
    // gaps cut to kLongestGapMilliseconds.
    uint32_t lastFrameAt_ = 0;
    uint64_t shown_ = 0;
    // The recording's time of the latest frame played, on the same scale.
    uint64_t played_ = 0;
    bool firstPlayed_ = false;
    // Loaded once, for every run shown.
    TTextureHandle cursorTexture_ = 0;
    uint32_t endedAt_ = 0;
    bool ended_ = false;
};
