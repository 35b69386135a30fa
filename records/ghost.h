// The ghost: the best run of a level played again beside the player, tick
// for tick from the moment each starts to play. Its world is a replay's
// own; what the player sees of it is the ball and the rope of the tick the
// player's run has reached.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "sim/bodies.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "sim/rope.h"

struct TGhostPose {
    TPlayer ball;  // its rope points at `rope`
    TRope rope;
};

class TGhost {
public:
    // Races `replay` from now on; false when it cannot start (its level).
    bool Load(const TReplay& replay);
    void Clear();
    bool Loaded() const { return replay_ != nullptr; }

    // Back to the start of the run, for the player's next attempt.
    void Rewind();
    // The player's run has lasted `runTicks` ticks (0 and `started` false:
    // it has not started). The ghost catches up to the same tick.
    void Follow(int64_t runTicks, bool started);
    // The ball and rope to draw; null when there is nothing to show (the
    // ghost has reached its end zone, or its replay broke off).
    const TGhostPose* Pose() const;
    // The ghost as it was one tick before Pose(), for drawing between the
    // two; null at its first tick shown (and after a rewind).
    const TGhostPose* PreviousPose() const;

private:
    void Keep(int64_t runTick);

    std::unique_ptr<TReplay> replay_;
    // Keeps the pose of each tick the ghost's world steps.
    TWorldCallbacks ticks_;
    std::unique_ptr<TReplayPlayer> player_;
    // The ghost's world after each of its run's ticks, from the one the
    // player's run has reached on (a frame of the replay may run several).
    std::deque<std::pair<int64_t, TGhostPose>> poses_;
    std::pair<int64_t, TGhostPose> previous_;
    bool hasPrevious_ = false;
    int64_t shownTick_ = 0;
    bool over_ = false;
};
