/*
 * Plays a recorded run in a world of its own and hands out the ball and rope for the tick the
 * player's run has reached. Load copies the replay, Rewind starts it, ticks_ adds a pose as that
 * world steps, and Follow plays on and drops the poses already passed.
 */
#include "records/ghost.h"

bool TGhost::Load(const TReplay& replay) {
    Clear();
    replay_ = std::make_unique<TReplay>(replay);
    Rewind();
    if (!player_) {
        replay_.reset();
        return false;
    }
    return true;
}

void TGhost::Clear() {
    player_.reset();
    replay_.reset();
    poses_.clear();
    hasPrevious_ = false;
}

void TGhost::Rewind() {
    poses_.clear();
    hasPrevious_ = false;
    shownTick_ = 0;
    over_ = false;
    if (!replay_) return;
    if (player_) {
        player_->Rewind();
    } else {
        player_ = std::make_unique<TReplayPlayer>(*replay_);
        if (!player_->Start()) {
            player_.reset();
            return;
        }
        ticks_.onTick = [this](int64_t) {
            const TGame& game = player_->Game();
            if (game.playing && !game.Finished()) Keep(game.RunTicks());
        };
        // This branch runs once for each player_, so a later rewind does not add the observer
        // again.
        player_->Game().AddObserver(&ticks_);
    }
    Keep(0);
}

void TGhost::Keep(int64_t runTick) {
    const TGame& game = player_->Game();
    poses_.emplace_back(runTick, TGhostPose{game.ball, game.rope});
    TGhostPose& pose = poses_.back().second;
    // The copied ball still points at the game's rope. A deque leaves its other elements in place
    // when its ends change, so this pointer stays good.
    pose.ball.rope = &pose.rope;
}

void TGhost::Follow(int64_t runTicks, bool started) {
    if (!player_ || over_) return;
    if (!started && runTicks == 0) return;
    shownTick_ = runTicks;
    const TReplayPlayer::TState state = player_->PlayToRunTicks(runTicks);
    if (state != TReplayPlayer::TState::kReady && state != TReplayPlayer::TState::kPlaying &&
        (poses_.empty() || poses_.back().first < runTicks)) {
        over_ = true;  // reached its end zone (or broke off) before this tick
    }
    // With poses for ticks 4, 5 and 6 and runTicks 5, tick 4 becomes previous_ and tick 5 the
    // front.
    while (poses_.size() > 1 && poses_[1].first <= runTicks) {
        previous_ = poses_.front();
        previous_.second.ball.rope = &previous_.second.rope;
        hasPrevious_ = true;
        poses_.pop_front();
    }
}

const TGhostPose* TGhost::PreviousPose() const {
    if (!hasPrevious_ || Pose() == nullptr || previous_.first + 1 != poses_.front().first) return nullptr;
    return &previous_.second;
}

const TGhostPose* TGhost::Pose() const {
    if (!player_ || over_ || poses_.empty()) return nullptr;
    return &poses_.front().second;
}
