/*
 * Shows a recorded run in the game window by stepping a replay player against the clock. Start
 * gives the player its own copy of the replay, lends its game the window, textures and observers,
 * and plays the first frames; Frame then moves the shown time on, plays what has come due and
 * draws the world under a title line. Two running totals on one scale, shown_ and played_, decide
 * what is due. Stop takes it down again, and also runs before a new start, after a failed one and
 * on destruction.
 */
#include "replay/replay_viewer.h"

#include <algorithm>

#include "sim/game_clock.h"

TReplayViewer::~TReplayViewer() { Stop(); }

bool TReplayViewer::Start(const TReplay& replay, const std::string& title, std::string& problem) {
    Stop();
    replay_ = std::make_unique<TReplay>(replay);
    player_ = std::make_unique<TReplayPlayer>(*replay_);
    TGameLinks links = player_->Game().Links();
    links.window = links_.window;
    links.levelTextures = links_.levelTextures;
    player_->Game().SetLinks(links);
    for (IWorldObserver* observer : links_.observers) player_->Game().AddObserver(observer);
    if (!player_->Start()) {
        problem = player_->Problem();
        Stop();
        return false;
    }
    TGame& game = player_->Game();
    if (links_.window && links_.levelTextures) {
        TTextureHandle texture = 0;
        if (links_.levelTextures->Get("Textures/vanto.png", texture)) links_.window->SetBallTexture(texture);
        texture = 0;
        if (links_.levelTextures->Get("Textures/rope.png", texture)) links_.window->SetRopeTexture(texture);
        links_.window->SetCamera(&game.Drawn().camera);
        // The player's reticle is part of the run: where each shot went.
        if (cursorTexture_ == 0) links_.window->LoadTexture("Menu/cursor.png", cursorTexture_);
        game.cursorTexture = cursorTexture_;
    }
    game.promptShown = false;
    title_ = title;
    // The recording's clock counts from its own game's start, which may be
    // long before the run: its time is taken from its first frame on.
    lastFrameAt_ = clock_->TickCount();
    shown_ = played_ = 0;
    firstPlayed_ = false;
    ended_ = false;
    PlayDueFrames(lastFrameAt_);
    return true;
}

void TReplayViewer::Stop() {
    if (!player_) return;
    // The window's camera pointer leads into the player's game, so it is cleared before the player
    // goes; the player was built on *replay_ and so goes before it.
    if (links_.window) links_.window->SetCamera(nullptr);
    player_->Game().UnloadLevel();
    player_.reset();
    replay_.reset();
}

void TReplayViewer::PlayDueFrames(uint32_t now) {
    // With played_ at 16 and shown_ at 20, a frame 17 ms later takes played_ to 33 and ends the
    // loop: playing stops at the first frame past the shown time.
    while (!ended_ && played_ <= shown_) {
        const uint32_t before = player_->Milliseconds();
        const TReplayPlayer::TState state = player_->PlayFrame();
        if (state != TReplayPlayer::TState::kPlaying && state != TReplayPlayer::TState::kReady) {
            ended_ = true;
            endedAt_ = now;
        }
        // The first frame sets the recording's clock: it counts as no time.
        const uint32_t gap = player_->Milliseconds() - before;
        if (firstPlayed_) played_ += std::min(gap, kLongestGapMilliseconds);
        firstPlayed_ = true;
    }
}

bool TReplayViewer::Frame() {
    if (!player_) return false;
    const uint32_t now = clock_->TickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 is 16 ms.
    shown_ += std::min(now - lastFrameAt_, kLongestGapMilliseconds);
    lastFrameAt_ = now;
    PlayDueFrames(now);
    if (ended_ && now - endedAt_ > kHoldMilliseconds) return false;

    TGame& game = player_->Game();
    TGameLinks links = game.Links();
    links.renderer = links_.renderer;
    game.SetLinks(links);
    game.Draw(true);
    links.renderer = nullptr;
    game.SetLinks(links);
    if (links_.renderer) {
        const TVec3f white{1.0f, 1.0f, 1.0f};
        const double seconds =
            player_->State() == TReplayPlayer::TState::kFinished ? RunTime(player_->Result(), game.catchUp)
                                                                  : game.RunSeconds();
        std::string line = "Replay: " + title_ + "   " + TGameClock::FormatTime(seconds);
        if (ended_) line += "   (end)";
        links_.renderer->PrintOutlinedText(10, 140, line, white);
        links_.renderer->PrintOutlinedText(10, 158, "Escape: back to the records", white);
    }
    return true;
}
